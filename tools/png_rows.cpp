/*
 * Carries a picture from the back buffer to its place on disk. A writer checks it with
 * png_picture_fits, opens a target, turns each row into RGB with png_rgb_row, and closes the
 * target, saying whether all rows went well. A target that opened must be closed exactly once,
 * since png_close_target ends both the stream and the replacement; one that failed to open needs
 * no close.
 */
#include "tools/png_rows.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "tools/png_output.h"
#include "tools/sim_options.h"

namespace {

// Spreads 5 bits over 8 so that 31 becomes 255.
uint8_t widen(unsigned five_bits) { return static_cast<uint8_t>((five_bits << 3) | (five_bits >> 2)); }

}  // namespace

bool png_picture_fits(const char* name, const uint16_t* pixels, int width, int height)
{
    // Width is bounded because write_png_file converts each row in a buffer of
    // SIM_MAX_PICTURE_SIDE pixels; height has no such limit, as rows go one at a time.
    if (pixels == nullptr || width <= 0 || height <= 0 || width > SIM_MAX_PICTURE_SIDE) {
        std::fprintf(stderr, "tidemarl-sim: no picture to write to '%s'\n", name);
        return false;
    }
    return true;
}

bool png_open_target(const char* name, png_target_type* target)
{
    target->file = nullptr;
    target->in_place = false;
    char resolved[PATH_MAX];
    struct stat info;
    if (resolve_save_target(name, resolved, sizeof resolved) && ::stat(resolved, &info) == 0 &&
        (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))) {
        // Tells png_close_target that no replacement was begun.
        target->in_place = true;
        target->file = std::fopen(name, "wb");
        if (target->file == nullptr)
            std::fprintf(stderr, "tidemarl-sim: cannot create '%s': %s\n", name, std::strerror(errno));
        return target->file != nullptr;
    }
    if (!begin_replacement(name, &target->replacement)) {
        std::fprintf(stderr, "tidemarl-sim: cannot create '%s': %s\n", name, target->replacement.failure);
        return false;
    }
    // A stream of its own on the temporary (the replacement keeps, syncs and
    // closes its descriptor), checked to be that very file.
    target->file = std::fopen(target->replacement.temporary, "wb");
    struct stat opened;
    struct stat made;
    if (target->file == nullptr || ::fstat(::fileno(target->file), &opened) != 0 ||
        ::fstat(target->replacement.fd, &made) != 0 || opened.st_ino != made.st_ino || opened.st_dev != made.st_dev) {
        // Taken before fclose and finish_replacement can change errno.
        const int error = errno != 0 ? errno : EIO;
        if (target->file != nullptr) std::fclose(target->file);
        target->file = nullptr;
        finish_replacement(&target->replacement, false, error);
        std::fprintf(stderr, "tidemarl-sim: cannot create '%s': %s\n", name, std::strerror(error));
        return false;
    }
    return true;
}

bool png_close_target(const char* name, png_target_type* target, bool written)
{
    // Cleared so that an older error is not reported as the cause.
    errno = 0;
    // fclose stands first so that the stream is closed even when written is false. It also flushes
    // the last bytes, which must happen before the temporary takes the file's place.
    written = std::fclose(target->file) == 0 && written;
    const int error = errno;
    target->file = nullptr;
    const bool placed = target->in_place ? written : finish_replacement(&target->replacement, written, error);
    if (!placed)
        std::fprintf(stderr, "tidemarl-sim: could not finish writing '%s': %s\n", name,
                     target->in_place ? std::strerror(error != 0 ? error : EIO) : target->replacement.failure);
    return placed;
}

void png_rgb_row(const uint16_t* source, int width, uint8_t* rgb)
{
    for (int x = 0; x < width; x++) {
        const unsigned pixel = source[x];
        // Red is bits 10 to 14, green 5 to 9 and blue 0 to 4: 0x7E00 has red 31, green 16 and blue
        // 0, which widen to 255, 132 and 0.
        rgb[3 * x + 0] = widen((pixel >> 10) & 31u);
        rgb[3 * x + 1] = widen((pixel >> 5) & 31u);
        rgb[3 * x + 2] = widen(pixel & 31u);
    }
}

bool write_back_buffer_png(const char* name)
{
    return write_png_file(name, get_back_buffer_pixels(), get_back_buffer_width(), get_back_buffer_height());
}
