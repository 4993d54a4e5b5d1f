#include "comforts/file_names.h"

#include <sys/stat.h>

#include <cstdio>

bool first_free_file_name(const char* stem, const char* extension, char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    for (int n = 1; n <= 9999; n++) {
        const int length = std::snprintf(out, size, "%s%d%s", stem, n, extension);
        if (length < 0 || static_cast<size_t>(length) >= size) break;
        // A dangling link or a folder counts as taken: nothing is ever replaced.
        struct stat info;
        if (::lstat(out, &info) != 0) return true;
    }
    out[0] = '\0';
    return false;
}
