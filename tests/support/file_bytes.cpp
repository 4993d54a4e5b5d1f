/*
 * Copies whole files through binary streams; stream buffer iterators take every byte as it is,
 * where formatted input would skip whitespace.
 */
#include "file_bytes.h"

#include <fstream>
#include <iterator>

bytes read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& name, const bytes& contents) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(contents.data()), std::streamsize(contents.size()));
}
