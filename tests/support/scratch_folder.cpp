/*
 * Ties a uniquely named temporary folder to the lifetime of an object.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <cstdio>
#include <system_error>

scratch_folder_type::scratch_folder_type(const char* name)
{
    std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
    // mkdtemp() overwrites the X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror(pattern.c_str());
        std::abort();
    }
    path = pattern;
}

scratch_folder_type::~scratch_folder_type()
{
    // Passing an error code keeps remove_all() from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string scratch_folder_type::file(const char* name) const { return (path / name).string(); }
