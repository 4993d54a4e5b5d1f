#include "control/pond_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "companion/companion.h"
#include "control/control.h"
#include "persistence/save_load.h"

namespace {

// The lock on the folder and on its lock file, held for the program's life;
// -1 when another copy holds them.
int folder_lock = -1;
int lock_file = -1;

// Nothing can be written in the working folder: no copy can keep a pond here.
bool folder_is_read_only() { return ::access(".", W_OK) != 0; }

bool is_regular_file(const char* name, struct stat* info)
{
    return ::lstat(name, info) == 0 && S_ISREG(info->st_mode);
}

// n for "previous_pool_N.tdm" exactly (N from 1, no leading zeros), else 0.
long previous_pond_number(const char* name)
{
    const size_t prefix = std::strlen(PREVIOUS_POOL_FILE_PREFIX);
    if (std::strncmp(name, PREVIOUS_POOL_FILE_PREFIX, prefix) != 0) return 0;
    const char* digits = name + prefix;
    if (*digits < '1' || *digits > '9') return 0;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(digits, &end, 10);
    if (errno != 0 || n <= 0 || std::strcmp(end, ".tdm") != 0) return 0;
    return n;
}

// The numbers of the previous ponds that are regular files, oldest first.
std::vector<long> previous_pond_numbers()
{
    std::vector<long> numbers;
    DIR* folder = ::opendir(".");
    if (folder == nullptr) return numbers;
    while (const dirent* entry = ::readdir(folder)) {
        const long n = previous_pond_number(entry->d_name);
        struct stat info;
        if (n > 0 && is_regular_file(entry->d_name, &info)) numbers.push_back(n);
    }
    ::closedir(folder);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace

void release_folder_lock()
{
    for (int* fd : {&lock_file, &folder_lock}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

bool holds_folder_lock() { return folder_lock >= 0; }

// The lock is on the folder itself, which cannot be deleted or swapped while
// we run in it as a file could; copies that lock only the lock file are kept
// out by holding that too. A lock that cannot be taken makes this copy a
// guest, except in a read-only folder, where nobody can write anything.
bool take_folder_lock()
{
    // A start without a shut-down (tests) must not find its own earlier lock.
    release_folder_lock();
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    if (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
        ::close(folder);
        return false;
    }
    // Never waits: a FIFO under the name would block a plain open.
    int fd = ::open(FOLDER_LOCK_FILE_NAME, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) fd = ::open(FOLDER_LOCK_FILE_NAME, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (folder_is_read_only()) {
            folder_lock = folder;
            return true;
        }
        ::close(folder);
        return false;
    }
    // The file locked must be the one under the name, not one renamed away.
    struct stat held;
    struct stat named;
    const bool ours = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                      ::lstat(FOLDER_LOCK_FILE_NAME, &named) == 0 && named.st_dev == held.st_dev &&
                      named.st_ino == held.st_ino;
    if (!ours) {
        ::close(fd);
        ::close(folder);
        return false;
    }
    folder_lock = folder;
    lock_file = fd;
    return true;
}

void previous_pond_name(long n, char* name, size_t capacity)
{
    std::snprintf(name, capacity, "%s%ld.tdm", PREVIOUS_POOL_FILE_PREFIX, n);
}

long newest_previous_pond_number()
{
    const std::vector<long> numbers = previous_pond_numbers();
    return numbers.empty() ? 0 : numbers.back();
}

bool keep_previous_pond(uint32_t time)
{
    if (!holds_folder_lock()) return false;
    char name[64];
    previous_pond_name(newest_previous_pond_number() + 1, name, sizeof name);
    if (!save_pond_with_companion(time, name)) return false;
    // Only once the new one is whole does the oldest go.
    const std::vector<long> numbers = previous_pond_numbers();
    for (size_t i = 0; i + PREVIOUS_PONDS_KEPT < numbers.size(); i++) {
        previous_pond_name(numbers[i], name, sizeof name);
        remove_previous_pond(name);
    }
    return true;
}

void remove_previous_pond(const char* name)
{
    char companion[128];
    if (companion_file_name(name, companion, sizeof companion)) ::unlink(companion);
    ::unlink(name);
}

// A refused recovery file may be the user's only copy of a pond; keep it
// under another name rather than overwrite it, and never over an earlier one:
// ".bad", then ".bad.2", ".bad.3" and so on, as far as names are taken.
bool set_aside_refused_recovery_file(char* kept_as, size_t capacity)
{
    char aside[64];
    for (long n = 1; n < 1000000; n++) {
        if (n == 1) {
            std::snprintf(aside, sizeof aside, "%s", RECOVERY_FILE_SET_ASIDE_NAME);
        } else {
            std::snprintf(aside, sizeof aside, "%s.%ld", RECOVERY_FILE_SET_ASIDE_NAME, n);
        }
        // The folder's lock keeps other copies from taking the name meanwhile.
        struct stat info;
        if (::lstat(aside, &info) == 0) continue;
        if (errno != ENOENT) break;
        if (std::rename(RECOVERY_POOL_FILE_NAME, aside) != 0) break;
        std::snprintf(kept_as, capacity, "%s", aside);
        return true;
    }
    std::snprintf(kept_as, capacity, "%s", RECOVERY_POOL_FILE_NAME);
    std::fprintf(stderr, "tidemarl: could not move the unreadable '%s' aside: %s\n", RECOVERY_POOL_FILE_NAME,
                 std::strerror(errno));
    return false;
}

void clear_stale_temporaries()
{
    if (!holds_folder_lock()) return;
    DIR* folder = ::opendir(".");
    if (folder == nullptr) return;
    std::vector<std::pair<timespec, std::string>> stale;
    // A companion's temporary is never whole on its own: a killed save's is
    // only removed.
    std::vector<std::string> stale_companions;
    const time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        struct stat info;
        const bool pool = is_pool_file_temporary_name(entry->d_name);
        if ((pool || is_companion_temporary_name(entry->d_name)) && is_regular_file(entry->d_name, &info) &&
            now - info.st_mtim.tv_sec >= STALE_TEMPORARY_SECONDS) {
            if (pool) {
                stale.emplace_back(info.st_mtim, entry->d_name);
            } else {
                stale_companions.emplace_back(entry->d_name);
            }
        }
    }
    ::closedir(folder);
    for (const std::string& name : stale_companions) ::unlink(name.c_str());
    std::sort(stale.begin(), stale.end(), [](const auto& a, const auto& b) {
        return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec > b.first.tv_sec : a.first.tv_nsec > b.first.tv_nsec;
    });
    struct stat info;
    bool recovery_wanted = ::lstat(RECOVERY_POOL_FILE_NAME, &info) != 0 && errno == ENOENT;
    for (const auto& [changed, name] : stale) {
        // The newest whole pond stands in for a recovery file that never landed.
        static pool_file_info_type pond;
        if (recovery_wanted && read_pool_file_info(name.c_str(), &pond) &&
            std::rename(name.c_str(), RECOVERY_POOL_FILE_NAME) == 0) {
            recovery_wanted = false;
            continue;
        }
        ::unlink(name.c_str());
    }
}
