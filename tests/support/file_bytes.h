// Whole files as bytes, for tests that read, damage and rewrite what the
// program saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<uint8_t>;

// Every byte of the file, or none if it cannot be read.
bytes read_file(const std::string& name);
// Replaces the file with exactly these bytes.
void write_file(const std::string& name, const bytes& contents);
