#include "persistence/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "persistence/save_load.h"

namespace {

replacement_sync_fn sync_file = ::fsync;

mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Makes the rename itself durable; a failure here loses nothing already written.
void sync_directory_of(const char* name) {
    char directory[PATH_MAX];
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr) {
        std::snprintf(directory, sizeof directory, ".");
    } else {
        size_t length = size_t(slash - name);
        if (length == 0) length = 1;  // the root directory
        if (length >= sizeof directory) return;
        std::memcpy(directory, name, length);
        directory[length] = '\0';
    }
    int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool failed(replacement_type* r, const char* why) {
    std::snprintf(r->failure, sizeof r->failure, "%s", why);
    return false;
}

}  // namespace

void set_replacement_sync(replacement_sync_fn sync) { sync_file = sync != nullptr ? sync : ::fsync; }

bool resolve_save_target(const char* name, char* target, size_t capacity) {
    if (std::strlen(name) >= capacity) return false;
    std::snprintf(target, capacity, "%s", name);
    for (int hops = 0; hops < 40; hops++) {
        struct stat info;
        if (::lstat(target, &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target, link, sizeof link - 1);
        if (n < 0) return false;
        link[n] = '\0';
        if (link[0] == '/') {
            std::snprintf(target, capacity, "%s", link);
            continue;
        }
        // A relative link is relative to the folder that holds it.
        char* slash = std::strrchr(target, '/');
        const size_t kept = slash == nullptr ? 0 : size_t(slash - target) + 1;
        if (kept + size_t(n) >= capacity) return false;
        std::memcpy(target + kept, link, size_t(n) + 1);
    }
    return false;
}

bool temporary_name_beside(const char* target, char* temporary, size_t capacity) {
    const char* slash = std::strrchr(target, '/');
    const int folder = slash == nullptr ? 0 : int(slash - target) + 1;
    const int length =
        std::snprintf(temporary, capacity, "%.*s%sXXXXXX", folder, target, POOL_FILE_TEMPORARY_PREFIX);
    return length > 0 && size_t(length) < capacity;
}

bool begin_replacement(const char* name, replacement_type* r) {
    r->fd = -1;
    r->failure[0] = '\0';
    r->owner = uid_t(-1);
    r->group = gid_t(-1);
    if (!resolve_save_target(name, r->target, sizeof r->target))
        return failed(r, "it is a symbolic link that leads nowhere a file can be");
    struct stat info;
    if (::stat(r->target, &info) == 0) {
        if (S_ISDIR(info.st_mode)) return failed(r, "it is a directory");
        if (!S_ISREG(info.st_mode)) return failed(r, "it is a device, a FIFO or a socket, not a regular file");
        // As a careful editor does: a file without write permission is not
        // replaced, though the folder would allow it (or we are root).
        if ((info.st_mode & 0222) == 0 || ::access(r->target, W_OK) != 0)
            return failed(r, "it is write-protected");
        r->mode = info.st_mode & 07777;
        r->owner = info.st_uid;
        r->group = info.st_gid;
    } else if (errno == ENOENT) {
        r->mode = 0666 & ~current_umask();
    } else {
        return failed(r, std::strerror(errno));
    }
    // A temporary of its own next to the final place: concurrent saves never
    // share one, the rename never crosses a file system, and the old file
    // survives until the new one is complete. The name is short so that any
    // name the folder allows can still be saved.
    if (!temporary_name_beside(r->target, r->temporary, sizeof r->temporary))
        return failed(r, "its name is too long");
    r->fd = ::mkostemp(r->temporary, O_CLOEXEC);
    if (r->fd < 0) return failed(r, std::strerror(errno));
    return true;
}

bool finish_replacement(replacement_type* r, bool written, int written_error) {
    int error = written ? 0 : (written_error != 0 ? written_error : EIO);
    const auto step = [&error](bool ok) {
        if (!ok && error == 0) error = errno != 0 ? errno : EIO;
    };
    // The owner is kept where we may change it (as root); the mode always.
    if (r->owner != uid_t(-1)) (void)!::fchown(r->fd, r->owner, r->group);
    step(::fchmod(r->fd, r->mode) == 0);
    if (error == 0) step(sync_file(r->fd) == 0);
    step(::close(r->fd) == 0);
    r->fd = -1;
    if (error == 0) step(std::rename(r->temporary, r->target) == 0);
    if (error == 0) {
        sync_directory_of(r->target);
        return true;
    }
    ::unlink(r->temporary);
    return failed(r, std::strerror(error));
}
