/*
 * Checks where a run will write before it starts, and appends text rows to files.
 * check_output_paths first compares the named paths with each other and with the --load file, then
 * tries each one in the way it will be used: written in place, replaced through a temporary, or
 * filled as a folder. A row file goes from open_row_file or reopen_row_file through write_row to
 * close_row_file; its length counts whole rows only, and its error, once set, stops further rows
 * and makes the close report failure.
 */
#include "tools/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "persistence/save_load.h"

namespace {

constexpr int EXIT_FILE_FAILED = 1;
constexpr int EXIT_BAD_ARGUMENTS = 2;

// The folder that holds path: "." for a bare name.
void folder_of(const char* path, char* folder, size_t capacity) {
    // Cuts at the last slash: 'runs/a/out.csv' gives 'runs/a' and 'out.csv' gives '.'. For
    // '/out.csv' the cut would leave an empty name, so '/' is written instead.
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        std::snprintf(folder, capacity, ".");
    } else if (slash == path) {
        std::snprintf(folder, capacity, "/");
    } else {
        std::snprintf(folder, capacity, "%.*s", static_cast<int>(slash - path), path);
    }
}

// Whether two names lead to one file: the same inode, or for files not made
// yet the same folder and name once links are followed. Devices and FIFOs
// may be shared (two outputs to /dev/null).
bool same_output(const char* a, const char* b) {
    char target_a[PATH_MAX];
    char target_b[PATH_MAX];
    // A path that cannot be resolved has no file to look up, so only the text is left to compare.
    if (!resolve_save_target(a, target_a, sizeof target_a) || !resolve_save_target(b, target_b, sizeof target_b)) {
        return std::strcmp(a, b) == 0;
    }
    struct stat first;
    struct stat second;
    const bool a_exists = ::stat(target_a, &first) == 0;
    const bool b_exists = ::stat(target_b, &second) == 0;
    // If only one exists, they are not the same file. Inode numbers are unique only within a
    // device, so both numbers must agree; two hard links to one file therefore count as the same
    // output.
    if (a_exists || b_exists) {
        return a_exists && b_exists && first.st_dev == second.st_dev && first.st_ino == second.st_ino &&
               (S_ISREG(first.st_mode) || S_ISDIR(first.st_mode));
    }
    char folder_a[PATH_MAX];
    char folder_b[PATH_MAX];
    folder_of(target_a, folder_a, sizeof folder_a);
    folder_of(target_b, folder_b, sizeof folder_b);
    const char* slash_a = std::strrchr(target_a, '/');
    const char* slash_b = std::strrchr(target_b, '/');
    const char* base_a = slash_a ? slash_a + 1 : target_a;
    const char* base_b = slash_b ? slash_b + 1 : target_b;
    // Neither file exists yet, so the folders are compared by inode and the last parts by text:
    // the targets 'out.csv' and './out.csv' share the folder '.' and the name, and match.
    return std::strcmp(base_a, base_b) == 0 && ::stat(folder_a, &first) == 0 && ::stat(folder_b, &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A file the run will create or replace, where links lead. Devices and FIFOs
// are fine (a CSV to /dev/stdout); a pool file must be a regular file, as the
// writer insists.
bool file_can_be_written(const char* option, const char* path, bool regular_only) {
    char target[PATH_MAX];
    if (!resolve_save_target(path, target, sizeof target)) {
        std::fprintf(stderr, "tidemarl-sim: cannot create %s '%s': its name is too long, or it is a link that leads nowhere\n",
                     option, path);
        return false;
    }
    struct stat info;
    if (::stat(target, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            std::fprintf(stderr, "tidemarl-sim: %s '%s' is a folder\n", option, path);
            return false;
        }
        if (regular_only && !S_ISREG(info.st_mode)) {
            std::fprintf(stderr, "tidemarl-sim: %s '%s' is not a regular file\n", option, path);
            return false;
        }
        // A device or FIFO is opened, not created, so the folder's permissions and name limit do
        // not matter.
        if (!S_ISREG(info.st_mode)) {
            return true;
        }
    }
    char folder[PATH_MAX];
    folder_of(target, folder, sizeof folder);
    struct stat folder_info;
    if (::stat(folder, &folder_info) != 0 || !S_ISDIR(folder_info.st_mode)) {
        std::fprintf(stderr, "tidemarl-sim: cannot create %s '%s': the folder '%s' does not exist\n", option, path,
                     folder);
        return false;
    }
    if (::access(folder, W_OK) != 0) {
        std::fprintf(stderr, "tidemarl-sim: cannot create %s '%s': the folder '%s' takes no files: %s\n", option, path,
                     folder, std::strerror(errno));
        return false;
    }
    const char* slash = std::strrchr(target, '/');
    const char* base = slash ? slash + 1 : target;
    const long longest = ::pathconf(folder, _PC_NAME_MAX);
    // The limit is for the last part of the path only. pathconf gives -1 when there is no limit or
    // it cannot tell, and the length then goes unchecked.
    if (longest > 0 && std::strlen(base) > static_cast<size_t>(longest)) {
        std::fprintf(stderr, "tidemarl-sim: cannot create %s '%s': the name is longer than the folder allows (%ld bytes)\n",
                     option, path, longest);
        return false;
    }
    return true;
}

// A file written at the end of the run through a temporary beside it that
// then replaces it: the temporary is tried now, and a sticky folder lets
// only the owner of a file (or of the folder) replace it.
bool file_can_be_replaced(const char* option, const char* path, bool regular_only) {
    // These checks come first, so the path is known to resolve, which is why the second
    // resolve_save_target below goes unchecked.
    if (!file_can_be_written(option, path, regular_only)) {
        return false;
    }
    char target[PATH_MAX];
    char temporary[PATH_MAX];
    struct stat info;
    resolve_save_target(path, target, sizeof target);
    const bool exists = ::stat(target, &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        return true;  // written in place
    }
    // The temporary's name may not fit even where the target's own does.
    if (!temporary_name_beside(target, temporary, sizeof temporary)) {
        std::fprintf(stderr, "tidemarl-sim: cannot create %s '%s': its name is too long\n", option, path);
        return false;
    }
    // Making a real file shows what permission bits cannot, such as a quota that is used up.
    // mkostemp picks an unused name, so nothing existing is touched, and the file is closed and
    // removed at once.
    const int fd = mkostemp(temporary, O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "tidemarl-sim: cannot create %s '%s': its folder takes no files: %s\n", option, path,
                     std::strerror(errno));
        return false;
    }
    ::close(fd);
    ::unlink(temporary);
    char folder[PATH_MAX];
    folder_of(target, folder, sizeof folder);
    struct stat folder_info;
    const uid_t me = ::geteuid();
    // Making a temporary does not prove that the rename will work: in a folder such as /tmp
    // another user's file cannot be replaced. Root may do it, as may the owner of the file or of
    // the folder, and a file that does not exist yet raises no question.
    if (exists && ::stat(folder, &folder_info) == 0 && (folder_info.st_mode & S_ISVTX) && me != 0 &&
        info.st_uid != me && folder_info.st_uid != me) {
        std::fprintf(stderr,
                     "tidemarl-sim: cannot replace %s '%s': it belongs to another user and the folder '%s' lets only "
                     "a file's owner replace it\n",
                     option, path, folder);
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
    // A missing folder is judged like a file to be made: its parent must exist and take entries,
    // so only the last level of the path may be missing. Nothing is created yet.
    return file_can_be_written("--snapshot-dir", path, false);
}

} // namespace

bool open_row_file(row_file_type* file, const char* name) {
    // The name is kept as a pointer, so its text must outlive the file.
    file->name = name;
    file->length = 0;
    file->error = 0;
    // O_TRUNC empties an existing file at once. On failure fd is negative, which close_row_file
    // takes as nothing to close.
    file->fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file->fd < 0) {
        std::fprintf(stderr, "tidemarl-sim: cannot create '%s': %s\n", name, std::strerror(errno));
        return false;
    }
    return true;
}

bool reopen_row_file(row_file_type* file, const char* name, off_t length) {
    file->name = name;
    file->length = length;
    file->error = 0;
    // There is no O_CREAT: a missing file must fail, since a new one would lack the rows up to the
    // checkpoint.
    file->fd = ::open(name, O_WRONLY | O_CLOEXEC);
    struct stat info;
    // The size is tested before ftruncate, which would lengthen a shorter file with zero bytes
    // instead of failing. The seek is needed because a new descriptor starts at 0: with a length
    // of 5000 and a file of 5300 bytes, the last 300 go and the next row lands at 5000.
    if (file->fd < 0 || ::fstat(file->fd, &info) != 0 || info.st_size < length || ::ftruncate(file->fd, length) != 0 ||
        ::lseek(file->fd, length, SEEK_SET) != length) {
        std::fprintf(stderr, "tidemarl-sim: cannot go on writing '%s' from the checkpoint: it is missing, cannot "
                             "be written or is shorter than it was\n", name);
        if (file->fd >= 0) ::close(file->fd);
        file->fd = -1;
        return false;
    }
    return true;
}

bool write_row(row_file_type* file, const char* row, size_t length) {
    // The error sticks, so no later row can follow a lost one and hide the gap.
    if (file->error != 0) {
        return false;
    }
    size_t done = 0;
    while (done < length) {
        // write may take only part of the row, so the loop goes on from done. A signal that
        // arrives before any byte is written gives EINTR, and the same bytes are tried again.
        const ssize_t n = ::write(file->fd, row + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Stored before ftruncate can change errno. A result of 0 sets no errno, so ENOSPC
            // keeps the value non-zero. If 40 bytes of a 60-byte row went out, the file is cut
            // back to length, which does not count them yet.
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
    // A file that was not opened must have a negative fd to pass here; a second close also returns
    // true.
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
        {"--plot", o->plot_file}, {"--snapshot-dir", o->snapshot_dir}, {"--save", o->save_file},
        {"--lineage", o->lineage_file}, {"--lineage-stats", o->lineage_stats_file}, {"--phylogeny", o->phylogeny_file},
    };
    constexpr int count = sizeof outputs / sizeof outputs[0];
    for (int i = 0; i < count; i++) {
        // The test against save_file below compares pointers, not text: it only picks out the
        // --save entry itself, so a --csv with the same text is still compared with --load.
        const named_path_type& output = outputs[i];
        if (output.path == nullptr) {
            continue;
        }
        // The pool file may be saved over the file it came from.
        if (o->load_file && output.path != o->save_file && same_output(output.path, o->load_file)) {
            std::fprintf(stderr, "tidemarl-sim: %s '%s' is the --load file; it would be overwritten\n", output.option,
                         output.path);
            return EXIT_BAD_ARGUMENTS;
        }
        // Starting at i + 1 compares each pair once.
        for (int j = i + 1; j < count; j++) {
            if (outputs[j].path && same_output(output.path, outputs[j].path)) {
                std::fprintf(stderr, "tidemarl-sim: %s '%s' and %s '%s' are the same file; one would overwrite the other\n",
                             output.option, output.path, outputs[j].option, outputs[j].path);
                return EXIT_BAD_ARGUMENTS;
            }
        }
    }
    // The chain stops at the first failure, so one message is printed. Clashing names have been
    // refused by now, with code 2, before any temporary is tried. The CSV files that grow row by
    // row are checked for writing in place, the other files for replacement, and only --save
    // insists on a regular file.
    const bool checked = (!o->csv_file || file_can_be_written("--csv", o->csv_file, false)) &&
                         (!o->traits_file || file_can_be_written("--traits", o->traits_file, false)) &&
                         (!o->snapshot_file || file_can_be_replaced("--snapshot", o->snapshot_file, false)) &&
                         (!o->plot_file || file_can_be_replaced("--plot", o->plot_file, false)) &&
                         (!o->snapshot_dir || folder_can_be_filled(o->snapshot_dir)) &&
                         (!o->save_file || file_can_be_replaced("--save", o->save_file, true)) &&
                         (!o->lineage_file || file_can_be_replaced("--lineage", o->lineage_file, false)) &&
                         (!o->lineage_stats_file || file_can_be_written("--lineage-stats", o->lineage_stats_file, false)) &&
                         (!o->phylogeny_file || file_can_be_replaced("--phylogeny", o->phylogeny_file, false));
    return checked ? 0 : EXIT_FILE_FAILED;
}
