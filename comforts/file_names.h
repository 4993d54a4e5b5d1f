// Names for new files that never replace one: the first of stem1.ext,
// stem2.ext and so on that nothing in the folder has.
#pragma once

#include <cstddef>

// False when every name up to stem9999 is taken or out does not hold one.
bool first_free_file_name(const char* stem, const char* extension, char* out, size_t size);
