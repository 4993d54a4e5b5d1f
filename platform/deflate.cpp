#include "platform/deflate.h"

#include <cstring>

namespace {

constexpr int WINDOW = 32768;
constexpr int HISTORY = 2 * WINDOW;
constexpr int MIN_MATCH = 3;
constexpr int MAX_MATCH = 258;
constexpr int HASH_BITS = 15;
constexpr int MAX_CHAIN = 64;  // candidates tried per position
constexpr size_t OUT_BYTES = 65536;

const uint16_t length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t distance_base[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

uint8_t history[HISTORY];
int32_t head[1 << HASH_BITS];  // the newest position of each hash, or -1
int32_t chain[HISTORY];        // the position before it with the same hash, or -1
int filled;                    // bytes held in history
int next;                      // the first byte not yet coded
uint64_t bits;
int bit_count;
uint8_t out[OUT_BYTES];
size_t out_length;
uint32_t adler_a;
uint32_t adler_b;
deflate_sink_fn sink;
void* sink_user;

void flush_out()
{
    if (out_length > 0) sink(sink_user, out, out_length);
    out_length = 0;
}

void put_byte(uint8_t byte)
{
    out[out_length++] = byte;
    if (out_length == OUT_BYTES) flush_out();
}

// Bits go out from the least significant end, as deflate packs them.
void put_bits(uint32_t value, int count)
{
    bits |= static_cast<uint64_t>(value) << bit_count;
    bit_count += count;
    while (bit_count >= 8) {
        put_byte(static_cast<uint8_t>(bits));
        bits >>= 8;
        bit_count -= 8;
    }
}

// Huffman codes go out from their most significant bit.
void put_code(uint32_t code, int length)
{
    uint32_t reversed = 0;
    for (int i = 0; i < length; i++) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    put_bits(reversed, length);
}

void put_symbol(int symbol)
{
    if (symbol < 144) put_code(0x30u + static_cast<uint32_t>(symbol), 8);
    else if (symbol < 256) put_code(0x190u + static_cast<uint32_t>(symbol - 144), 9);
    else if (symbol < 280) put_code(static_cast<uint32_t>(symbol - 256), 7);
    else put_code(0xC0u + static_cast<uint32_t>(symbol - 280), 8);
}

void put_match(int length, int distance)
{
    int l = 28;
    while (length_base[l] > length) l--;
    put_symbol(257 + l);
    put_bits(static_cast<uint32_t>(length - length_base[l]), length_extra[l]);
    int d = 29;
    while (distance_base[d] > distance) d--;
    put_code(static_cast<uint32_t>(d), 5);
    put_bits(static_cast<uint32_t>(distance - distance_base[d]), distance_extra[d]);
}

uint32_t hash_at(int at)
{
    const uint32_t three = static_cast<uint32_t>(history[at]) << 16 | static_cast<uint32_t>(history[at + 1]) << 8 |
                           history[at + 2];
    return (three * 2654435761u) >> (32 - HASH_BITS);
}

void remember(int at)
{
    if (at + MIN_MATCH > filled) return;
    const uint32_t h = hash_at(at);
    chain[at] = head[h];
    head[h] = at;
}

// Codes the bytes before end, greedily taking the longest match found.
void code_until(int end)
{
    while (next < end) {
        int best_length = 0;
        int best_distance = 0;
        if (next + MIN_MATCH <= filled) {
            const int most = filled - next < MAX_MATCH ? filled - next : MAX_MATCH;
            int candidate = head[hash_at(next)];
            for (int tries = 0; candidate >= 0 && next - candidate <= WINDOW && tries < MAX_CHAIN; tries++) {
                int length = 0;
                while (length < most && history[candidate + length] == history[next + length]) length++;
                if (length > best_length) {
                    best_length = length;
                    best_distance = next - candidate;
                    if (length == most) break;
                }
                candidate = chain[candidate];
            }
        }
        if (best_length >= MIN_MATCH) {
            put_match(best_length, best_distance);
            for (int i = 0; i < best_length; i++) remember(next + i);
            next += best_length;
        } else {
            put_symbol(history[next]);
            remember(next);
            next++;
        }
    }
}

int32_t moved_back(int32_t position) { return position >= WINDOW ? position - WINDOW : -1; }

// Drops the older half of the history; what is left keeps its links.
void slide()
{
    std::memmove(history, history + WINDOW, static_cast<size_t>(filled - WINDOW));
    for (int32_t& position : head) position = moved_back(position);
    for (int i = 0; i < filled - WINDOW; i++) chain[i] = moved_back(chain[i + WINDOW]);
    filled -= WINDOW;
    next -= WINDOW;
}

}  // namespace

void deflate_begin(deflate_sink_fn to, void* user)
{
    sink = to;
    sink_user = user;
    std::memset(head, 0xFF, sizeof head);
    filled = 0;
    next = 0;
    bits = 0;
    bit_count = 0;
    out_length = 0;
    adler_a = 1;
    adler_b = 0;
    put_byte(0x78);  // deflate with a 32 KiB window
    put_byte(0x01);
    put_bits(1, 1);  // the one and last block,
    put_bits(1, 2);  // in the fixed codes
}

void deflate_add(const uint8_t* bytes, size_t count)
{
    while (count > 0) {
        if (filled == HISTORY) slide();
        const size_t room = static_cast<size_t>(HISTORY - filled);
        const size_t part = count < room ? count : room;
        std::memcpy(history + filled, bytes, part);
        for (size_t i = 0; i < part; i++) {
            adler_a = (adler_a + bytes[i]) % 65521u;
            adler_b = (adler_b + adler_a) % 65521u;
        }
        filled += static_cast<int>(part);
        bytes += part;
        count -= part;
        // A match may run up to MAX_MATCH bytes ahead: those wait for more input.
        code_until(filled - MAX_MATCH);
    }
}

void deflate_finish()
{
    code_until(filled);
    put_symbol(256);
    if (bit_count > 0) put_bits(0, 8 - bit_count);
    const uint32_t adler = adler_b << 16 | adler_a;
    for (int shift = 24; shift >= 0; shift -= 8) put_byte(static_cast<uint8_t>(adler >> shift));
    flush_out();
}
