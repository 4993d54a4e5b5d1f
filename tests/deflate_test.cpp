// The deflate writer against zlib's own reader: every stream must inflate to
// exactly its input, through the window's far end, its slides and long runs.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "platform/deflate.h"

namespace {

// Compresses prepared inputs with the deflate writer and checks the streams with zlib. Each input
// goes through compress, which calls deflate_begin, deflate_add and deflate_finish in that order;
// the writer hands its output to collect, which appends it to a collected_type and notes the
// largest piece. One test inflates the result and compares it with the input, the other bounds the
// compressed size of repetitive data.
struct collected_type {
    std::vector<uint8_t> bytes;
    size_t largest_piece = 0;
};

void collect(void* user, const uint8_t* bytes, size_t count)
{
    auto* out = static_cast<collected_type*>(user);
    out->bytes.insert(out->bytes.end(), bytes, bytes + count);
    if (count > out->largest_piece) out->largest_piece = count;
}

std::vector<uint8_t> noise(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

// Byte k occurs as often as the k-th Fibonacci number, in a scrambled order:
// a Huffman code for them would be 25 bits deep.
std::vector<uint8_t> skewed()
{
    std::vector<uint8_t> bytes;
    uint32_t a = 1;
    uint32_t b = 1;
    for (int k = 0; k < 26; k++) {
        // k * 7 stays at or below 175, so the 26 byte values are distinct and fit a byte.
        bytes.insert(bytes.end(), a, static_cast<uint8_t>(k * 7));
        const uint32_t c = a + b;
        a = b;
        b = c;
    }
    uint32_t seed = 9;
    for (size_t i = bytes.size() - 1; i > 0; i--) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(bytes[i], bytes[seed % (i + 1)]);
    }
    return bytes;
}

std::vector<uint8_t> repeated(const std::vector<uint8_t>& block, int times)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < times; i++) bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

// Compressed in uneven pieces, as rows arrive.
collected_type compress(const std::vector<uint8_t>& input)
{
    collected_type out;
    deflate_begin(collect, &out);
    // Pieces run 1, 8, 57, 400, 2801, 19608, 17191 and so on, never above 20011; the min clips the
    // last one to the input's end. Empty input makes no deflate_add call at all.
    for (size_t at = 0, piece = 1; at < input.size(); at += piece, piece = piece * 7 % 20011 + 1) {
        deflate_add(input.data() + at, std::min(piece, input.size() - at));
    }
    deflate_finish();
    return out;
}

}  // namespace

TEST(Deflate, ZlibInflatesEveryStreamToItsInput)
{
    struct case_type {
        const char* what;
        std::vector<uint8_t> input;
    };
    const case_type cases[] = {
        {"nothing", {}},
        {"one byte", {42}},
        {"shorter than a match", {1, 2}},
        {"a long run (matches of 258)", std::vector<uint8_t>(300000, 7)},
        {"noise, past several slides", noise(300000, 1)},
        {"a block again at exactly the window's reach", repeated(noise(32768, 2), 4)},
        {"a block again beyond the window's reach", repeated(noise(40000, 3), 3)},
        {"a short pattern (overlapping matches)", repeated({1, 2, 3, 4, 5}, 50000)},
        {"skewed bytes (codes deeper than 15 bits, shortened)", skewed()},
    };
    for (const case_type& c : cases) {
        const collected_type out = compress(c.input);
        // The spare byte gives empty input a real buffer, and lets a stream one byte too long show
        // up as a mismatch.
        std::vector<uint8_t> back(c.input.size() + 1);
        uLongf length = back.size();
        ASSERT_EQ(uncompress(back.data(), &length, out.bytes.data(), out.bytes.size()), Z_OK) << c.what;
        back.resize(length);
        EXPECT_EQ(back, c.input) << c.what;
        EXPECT_LE(out.largest_piece, 65536u) << c.what;
    }
}

TEST(Deflate, RepeatsShrink)
{
    EXPECT_LT(compress(std::vector<uint8_t>(300000, 7)).bytes.size(), 2000u);
    // Only the first 32768 bytes are new; the limit of 40960 leaves 8192 for the three copies
    // together.
    EXPECT_LT(compress(repeated(noise(32768, 2), 4)).bytes.size(), 32768u * 5 / 4);
}
