// A zlib stream for builds without zlib (the WebAssembly one's PNG files):
// LZ77 over a 32 KiB window, with Huffman codes made for each block. One stream at a
// time; its bytes come out through the sink in pieces of at most 64 KiB.
#pragma once

#include <cstddef>
#include <cstdint>

using deflate_sink_fn = void (*)(void* user, const uint8_t* bytes, size_t count);

// Starts a stream (the zlib header goes out at once).
void deflate_begin(deflate_sink_fn sink, void* user);
// Adds bytes to the stream.
void deflate_add(const uint8_t* bytes, size_t count);
// Codes what is left, ends the stream with its checksum and empties it into the sink.
void deflate_finish();
