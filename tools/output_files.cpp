#include "tools/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr int EXIT_FILE_FAILED = 1;
constexpr int EXIT_BAD_ARGUMENTS = 2;

// The folder that holds path: "." for a bare name.
void folder_of(const char* path, char* folder, size_t capacity) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        std::snprintf(folder, capacity, ".");
    } else if (slash == path) {
        std::snprintf(folder, capacity, "/");
    } else {
        std::snprintf(folder, capacity, "%.*s", static_cast<int>(slash - path), path);
    }
}

bool same_file(const char* a, const char* b) {
    struct stat first;
    struct stat second;
    if (std::strcmp(a, b) == 0) {
        return true;
    }
    return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A file the run will create or replace. Devices and FIFOs are fine (a CSV
// to /dev/stdout); a pool file must be a regular file, as the writer insists.
bool file_can_be_written(const char* option, const char* path, bool regular_only) {
    struct stat info;
    if (::stat(path, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            std::fprintf(stderr, "tidemarl-sim: %s '%s' is a folder\n", option, path);
            return false;
        }
        if (regular_only && !S_ISREG(info.st_mode)) {
            std::fprintf(stderr, "tidemarl-sim: %s '%s' is not a regular file\n", option, path);
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            return true;
        }
    }
    char folder[PATH_MAX];
    folder_of(path, folder, sizeof folder);
    if (::stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "tidemarl-sim: cannot create %s '%s': the folder '%s' does not exist\n", option, path,
                     folder);
        return false;
    }
    if (::access(folder, W_OK) != 0) {
        std::fprintf(stderr, "tidemarl-sim: cannot create %s '%s': the folder '%s' takes no files: %s\n", option, path,
                     folder, std::strerror(errno));
        return false;
    }
    return true;
}

// A folder the run fills, made if missing.
bool folder_can_be_filled(const char* path) {
    struct stat info;
    if (::stat(path, &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            std::fprintf(stderr, "tidemarl-sim: --snapshot-dir '%s' is not a folder\n", path);
            return false;
        }
        if (::access(path, W_OK) != 0) {
            std::fprintf(stderr, "tidemarl-sim: --snapshot-dir '%s' takes no files: %s\n", path, std::strerror(errno));
            return false;
        }
        return true;
    }
    return file_can_be_written("--snapshot-dir", path, false);
}

} // namespace

bool open_row_file(row_file_type* file, const char* name) {
    file->name = name;
    file->length = 0;
    file->error = 0;
    file->fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file->fd < 0) {
        std::fprintf(stderr, "tidemarl-sim: cannot create '%s': %s\n", name, std::strerror(errno));
        return false;
    }
    return true;
}

bool write_row(row_file_type* file, const char* row, size_t length) {
    if (file->error != 0) {
        return false;
    }
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(file->fd, row + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            file->error = n < 0 ? errno : ENOSPC;
            // A regular file goes back to its last whole row; a pipe cannot.
            (void)!::ftruncate(file->fd, file->length);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    file->length += static_cast<off_t>(length);
    return true;
}

bool close_row_file(row_file_type* file) {
    if (file->fd < 0) {
        return true;
    }
    const bool closed = ::close(file->fd) == 0;
    file->fd = -1;
    return closed && file->error == 0;
}

int check_output_paths(const sim_options_type* o) {
    struct named_path_type {
        const char* option;
        const char* path;
    };
    const named_path_type outputs[] = {
        {"--csv", o->csv_file},   {"--traits", o->traits_file},        {"--snapshot", o->snapshot_file},
        {"--plot", o->plot_file}, {"--snapshot-dir", o->snapshot_dir},
    };
    if (o->load_file) {
        for (const named_path_type& output : outputs) {
            if (output.path && same_file(output.path, o->load_file)) {
                std::fprintf(stderr, "tidemarl-sim: %s '%s' is the --load file; it would be overwritten\n",
                             output.option, output.path);
                return EXIT_BAD_ARGUMENTS;
            }
        }
    }
    for (const named_path_type& output : outputs) {
        if (output.path == nullptr || output.path == o->snapshot_dir) {
            continue;
        }
        if (!file_can_be_written(output.option, output.path, false)) {
            return EXIT_FILE_FAILED;
        }
    }
    if (o->snapshot_dir && !folder_can_be_filled(o->snapshot_dir)) {
        return EXIT_FILE_FAILED;
    }
    if (o->save_file && !file_can_be_written("--save", o->save_file, true)) {
        return EXIT_FILE_FAILED;
    }
    return 0;
}
