// A folder of a test's own under /tmp, removed with all it holds at the end.
#pragma once

#include <filesystem>
#include <string>

struct scratch_folder_type {
    std::filesystem::path path;
    // Makes /tmp/NAME_XXXXXX; a test cannot go on without it.
    explicit scratch_folder_type(const char* name);
    ~scratch_folder_type();
    scratch_folder_type(const scratch_folder_type&) = delete;
    scratch_folder_type& operator=(const scratch_folder_type&) = delete;
    // The path of a file in the folder.
    std::string file(const char* name) const;
};
