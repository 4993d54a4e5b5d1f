// SHA-256 of a byte string, to tell the exact pool file a companion belongs to.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t SHA256_BYTES = 32;

// Writes the 32-byte digest of data[0..size) to digest.
void sha256(const uint8_t* data, size_t size, uint8_t digest[SHA256_BYTES]);
