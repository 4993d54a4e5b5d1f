/*
 * Compresses a byte stream into zlib format and passes the result to a sink. Input is copied into
 * history, where code_until turns it into literals and back references found through hash chains.
 * add_token gathers these and counts their symbols; write_block derives Huffman codes from the
 * counts and sends the block through the bit and byte writers to out. The state lives in
 * file-level variables, so streams cannot be interleaved: deflate_begin resets it, deflate_add may
 * follow repeatedly, and deflate_finish writes the last block and the checksum.
 */
#include "platform/deflate.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int WINDOW = 32768;
// Twice the window, so that slide moves bytes once per 32 KiB of input instead of on every
// addition.
constexpr int HISTORY = 2 * WINDOW;
constexpr int MIN_MATCH = 3;
constexpr int MAX_MATCH = 258;
constexpr int HASH_BITS = 15;
constexpr int MAX_CHAIN = 64;  // candidates tried per position
constexpr size_t OUT_BYTES = 65536;
constexpr int BLOCK_TOKENS = 32768;  // literals and matches per block
constexpr int NUM_LITERAL_CODES = 286;
constexpr int NUM_DISTANCE_CODES = 30;
constexpr int NUM_LENGTH_CODES = 19;  // of the code lengths themselves
// Outside the distance codes 0 to 29, yet small enough for token_distance's eight bits.
constexpr int NO_DISTANCE = 255;
// The order in which a block's header gives the code lengths' own code lengths.
const uint8_t length_code_order[NUM_LENGTH_CODES] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The shortest length of each symbol from 257 on; length_extra says how many further bits give the
// offset from it.
const uint16_t length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The last entry reaches 24577 + 8191 = 32768 with its 13 extra bits, exactly WINDOW.
const uint16_t distance_base[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

uint8_t history[HISTORY];
int32_t head[1 << HASH_BITS];  // the newest position of each hash, or -1
int32_t chain[HISTORY];        // the position before it with the same hash, or -1
int filled;                    // bytes held in history
int next;                      // the first byte not yet coded
// Bits not yet making a whole byte; the lowest goes out first, and fewer than 8 remain between
// calls to put_bits.
uint64_t bits;
int bit_count;
uint8_t out[OUT_BYTES];
size_t out_length;
uint32_t adler_a;
uint32_t adler_b;
deflate_sink_fn sink;
void* sink_user;

// The block being gathered: each token a literal or a length and distance,
// with their extra bits, and how often each symbol occurs.
uint16_t token_symbol[BLOCK_TOKENS];
uint16_t token_length_extra[BLOCK_TOKENS];
uint8_t token_distance[BLOCK_TOKENS];
uint16_t token_distance_extra[BLOCK_TOKENS];
int num_tokens;
uint32_t literal_count[NUM_LITERAL_CODES];
uint32_t distance_count[NUM_DISTANCE_CODES];

// The buffer is reused as soon as the sink returns, so the sink must have consumed or copied the
// bytes by then.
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
    // The value must have no bits set above count, or they would mix with whatever is written
    // next.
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
    // For example, code 110 of length 3 becomes 011, whose lowest bit put_bits sends first.
    for (int i = 0; i < length; i++) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    put_bits(reversed, length);
}

// Code lengths of at most `limit` bits for the symbols that occur: Huffman's,
// then lengthened where too deep as the JPEG standard does, the longest going
// to the rarest symbols. At least two symbols get a code, so every code is
// complete.
void code_lengths(uint32_t* count, int n, int limit, uint8_t* length)
{
    static int order[NUM_LITERAL_CODES];
    static uint64_t weight[2 * NUM_LITERAL_CODES];
    static int parent[2 * NUM_LITERAL_CODES];
    static int depth[2 * NUM_LITERAL_CODES];
    int used = 0;
    for (int i = 0; i < n; i++) used += count[i] != 0;
    // This changes the caller's counts. A block of literals alone has no distances, so distance
    // symbols 0 and 1 each get a count of 1 and a one-bit code.
    for (int i = 0; i < n && used < 2; i++) {
        if (count[i] == 0) {
            count[i] = 1;
            used++;
        }
    }
    int m = 0;
    for (int i = 0; i < n; i++) {
        length[i] = 0;
        if (count[i] != 0) order[m++] = i;
    }
    // Ties are broken by symbol number, so equal input gives equal output.
    std::sort(order, order + m, [count](int a, int b) { return count[a] < count[b] || (count[a] == count[b] && a < b); });
    // Leaves in rising weight, then the joined nodes, also made in rising weight.
    for (int i = 0; i < m; i++) weight[i] = count[order[i]];
    int leaf = 0;
    int joined = m;
    // Leaves and joined nodes form two queues, each already sorted, so the lightest node is at the
    // front of one of them. joined >= k means no joined node is waiting; a tie takes the leaf,
    // which keeps the tree shallow. Weights 1, 1, 2, 3 join as 1+1=2, 2+2=4 and 3+4=7, giving
    // depths 3, 3, 2, 1.
    for (int k = m; k < 2 * m - 1; k++) {
        int pair[2];
        for (int& chosen : pair) {
            chosen = leaf < m && (joined >= k || weight[leaf] <= weight[joined]) ? leaf++ : joined++;
        }
        weight[k] = weight[pair[0]] + weight[pair[1]];
        parent[pair[0]] = k;
        parent[pair[1]] = k;
    }
    // A block's counts add up to little more than 32768, and the total needed for a given depth
    // grows like the Fibonacci numbers, so depths stay well below 64.
    int bits_count[64] = {};
    depth[2 * m - 2] = 0;
    int deepest = 0;
    // A parent is made after its children and has a higher index, so going downwards finds its
    // depth already set.
    for (int node = 2 * m - 3; node >= 0; node--) {
        depth[node] = depth[parent[node]] + 1;
        if (node < m) {
            bits_count[depth[node]]++;
            deepest = std::max(deepest, depth[node]);
        }
    }
    // Two codes of the deepest length are removed: one moves up a bit, the other pairs with a
    // shorter code pushed down a bit. Both the number of codes and the completeness of the set are
    // kept. With a limit of 3, lengths 1, 2, 3, 4, 4 become 1, 3, 3, 3, 3.
    for (int bits = deepest; bits > limit; bits--) {
        while (bits_count[bits] > 0) {
            int shorter = bits - 2;
            while (bits_count[shorter] == 0) shorter--;
            bits_count[bits] -= 2;
            bits_count[bits - 1] += 1;
            bits_count[shorter + 1] += 2;
            bits_count[shorter] -= 1;
        }
    }
    // This local hides the file's next. order starts with the rarest symbol, so handing out the
    // longest lengths first gives them to the rarest.
    int next = 0;
    for (int bits = std::min(deepest, limit); bits >= 1; bits--) {
        for (int i = 0; i < bits_count[bits]; i++) length[order[next++]] = static_cast<uint8_t>(bits);
    }
}

// The canonical codes of the given lengths.
void canonical_codes(const uint8_t* length, int n, uint16_t* code)
{
    int count[16] = {};
    for (int i = 0; i < n; i++) count[length[i]]++;
    // Symbols without a code must not shift the first code of length 1.
    count[0] = 0;
    int next[16] = {};
    int c = 0;
    for (int bits = 1; bits < 16; bits++) {
        // Lengths 2, 1, 3, 3 give first codes 0, 10 and 110 for one, two and three bits, so the
        // symbols get 10, 0, 110 and 111.
        c = (c + count[bits - 1]) << 1;
        next[bits] = c;
    }
    for (int i = 0; i < n; i++) {
        if (length[i] != 0) code[i] = static_cast<uint16_t>(next[length[i]]++);
    }
}

// The gathered tokens as one block with codes of their own.
void write_block(bool last)
{
    static uint8_t literal_length[NUM_LITERAL_CODES];
    static uint8_t distance_length[NUM_DISTANCE_CODES];
    static uint16_t literal_code[NUM_LITERAL_CODES];
    static uint16_t distance_code[NUM_DISTANCE_CODES];
    // It is counted even when no token was gathered, so an empty block is still valid and literals
    // below cannot fall under 257.
    literal_count[256] = 1;  // the end of the block
    code_lengths(literal_count, NUM_LITERAL_CODES, 15, literal_length);
    code_lengths(distance_count, NUM_DISTANCE_CODES, 15, distance_length);
    canonical_codes(literal_length, NUM_LITERAL_CODES, literal_code);
    canonical_codes(distance_length, NUM_DISTANCE_CODES, distance_code);
    int literals = NUM_LITERAL_CODES;
    while (literal_length[literals - 1] == 0) literals--;
    int distances = NUM_DISTANCE_CODES;
    while (distance_length[distances - 1] == 0) distances--;

    // Both tables of lengths in one run, with runs of a length or of zeros
    // shortened by the symbols 16, 17 and 18.
    static uint8_t lengths[NUM_LITERAL_CODES + NUM_DISTANCE_CODES];
    static uint8_t run_symbol[NUM_LITERAL_CODES + NUM_DISTANCE_CODES];
    static uint8_t run_extra[NUM_LITERAL_CODES + NUM_DISTANCE_CODES];
    const int total = literals + distances;
    std::copy(literal_length, literal_length + literals, lengths);
    std::copy(distance_length, distance_length + distances, lengths + literals);
    int runs = 0;
    auto emit = [&runs](int symbol, int extra) {
        run_symbol[runs] = static_cast<uint8_t>(symbol);
        run_extra[runs++] = static_cast<uint8_t>(extra);
    };
    for (int i = 0; i < total;) {
        const int value = lengths[i];
        int same = 1;
        while (i + same < total && lengths[i + same] == value) same++;
        i += same;
        if (value == 0) {
            // 145 zeros become symbol 18 with extra 127 (138 zeros) and then symbol 17 with extra
            // 4 (the other 7).
            for (; same >= 11; same -= std::min(same, 138)) emit(18, std::min(same, 138) - 11);
            if (same >= 3) {
                emit(17, same - 3);
                same = 0;
            }
        } else {
            // Symbol 16 repeats the length before it, so the length itself must go out first: ten
            // 8s become 8, then 16 for six and 16 for three.
            emit(value, 0);
            same--;
            for (; same >= 3; same -= std::min(same, 6)) emit(16, std::min(same, 6) - 3);
        }
        for (; same > 0; same--) emit(value, 0);
    }
    uint32_t run_count[NUM_LENGTH_CODES] = {};
    for (int r = 0; r < runs; r++) run_count[run_symbol[r]]++;
    uint8_t run_length[NUM_LENGTH_CODES];
    uint16_t run_code[NUM_LENGTH_CODES] = {};
    // The limit is 7 because these lengths are written in three bits each.
    code_lengths(run_count, NUM_LENGTH_CODES, 7, run_length);
    canonical_codes(run_length, NUM_LENGTH_CODES, run_code);
    int header_lengths = NUM_LENGTH_CODES;
    while (header_lengths > 4 && run_length[length_code_order[header_lengths - 1]] == 0) header_lengths--;

    put_bits(last ? 1 : 0, 1);
    put_bits(2, 2);  // codes of its own
    put_bits(static_cast<uint32_t>(literals - 257), 5);
    put_bits(static_cast<uint32_t>(distances - 1), 5);
    put_bits(static_cast<uint32_t>(header_lengths - 4), 4);
    for (int i = 0; i < header_lengths; i++) put_bits(run_length[length_code_order[i]], 3);
    static const uint8_t run_extra_bits[3] = {2, 3, 7};
    for (int r = 0; r < runs; r++) {
        put_code(run_code[run_symbol[r]], run_length[run_symbol[r]]);
        if (run_symbol[r] >= 16) put_bits(run_extra[r], run_extra_bits[run_symbol[r] - 16]);
    }
    for (int t = 0; t < num_tokens; t++) {
        const int symbol = token_symbol[t];
        put_code(literal_code[symbol], literal_length[symbol]);
        // Literals end here; a match continues with its length's extra bits, the distance code and
        // the distance's extra bits, in that order.
        if (symbol <= 256) continue;
        put_bits(token_length_extra[t], length_extra[symbol - 257]);
        const int d = token_distance[t];
        put_code(distance_code[d], distance_length[d]);
        put_bits(token_distance_extra[t], distance_extra[d]);
    }
    put_code(literal_code[256], literal_length[256]);
    // Only the tokens and counts start afresh. The history and its hash chains stay, so a match
    // may reach back into an earlier block.
    num_tokens = 0;
    std::fill(literal_count, literal_count + NUM_LITERAL_CODES, 0u);
    std::fill(distance_count, distance_count + NUM_DISTANCE_CODES, 0u);
}

void add_token(int symbol, int length_extra_value, int distance, int distance_extra_value)
{
    token_symbol[num_tokens] = static_cast<uint16_t>(symbol);
    token_length_extra[num_tokens] = static_cast<uint16_t>(length_extra_value);
    token_distance[num_tokens] = static_cast<uint8_t>(distance);
    token_distance_extra[num_tokens] = static_cast<uint16_t>(distance_extra_value);
    num_tokens++;
    literal_count[symbol]++;
    if (distance != NO_DISTANCE) distance_count[distance]++;
    // Writing as soon as the arrays are full keeps the next token in bounds. The final block may
    // therefore be empty, as after exactly 32768 literals.
    if (num_tokens == BLOCK_TOKENS) write_block(false);
}

void put_literal(int byte) { add_token(byte, 0, NO_DISTANCE, 0); }

// Expects a length of 3 to 258 and a distance of 1 to 32768. Length 20 at distance 100 gives
// symbol 269 with extra 1 (base 19) and distance code 13 with extra 3 (base 97).
void put_match(int length, int distance)
{
    int l = 28;
    while (length_base[l] > length) l--;
    int d = 29;
    while (distance_base[d] > distance) d--;
    add_token(257 + l, length - length_base[l], d, distance - distance_base[d]);
}

// Reads three bytes, so at + 2 must lie within filled. Different triples can share a hash, which
// is why code_until compares the bytes themselves.
uint32_t hash_at(int at)
{
    const uint32_t three = static_cast<uint32_t>(history[at]) << 16 | static_cast<uint32_t>(history[at + 1]) << 8 |
                           history[at + 2];
    return (three * 2654435761u) >> (32 - HASH_BITS);
}

void remember(int at)
{
    // Too few bytes follow to hash; the position is left out of the chains and never becomes a
    // candidate.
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
            // Chains run from newest to oldest, so the first candidate beyond the window ends the
            // search.
            for (int tries = 0; candidate >= 0 && next - candidate <= WINDOW && tries < MAX_CHAIN; tries++) {
                int length = 0;
                while (length < most && history[candidate + length] == history[next + length]) length++;
                // Only a strictly longer match replaces the best, so among equals the nearest
                // wins. A match may overlap the bytes being coded: a run of one byte is a literal
                // followed by matches at distance 1.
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
            // Positions inside the match are entered too, so later matches can start there.
            for (int i = 0; i < best_length; i++) remember(next + i);
            next += best_length;
        } else {
            put_literal(history[next]);
            remember(next);
            next++;
        }
    }
}

// Position 40000 becomes 7232; 100 has left the history and becomes -1, which also ends a chain.
int32_t moved_back(int32_t position) { return position >= WINDOW ? position - WINDOW : -1; }

// Drops the older half of the history; what is left keeps its links.
void slide()
{
    // deflate_add calls this only when history is full. By then at most MAX_MATCH bytes are
    // uncoded, so next lies in the upper half and stays positive.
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
    // Bytes of 0xFF make each entry -1. chain needs no reset, as remember sets an entry before
    // head can lead to it.
    std::memset(head, 0xFF, sizeof head);
    filled = 0;
    next = 0;
    bits = 0;
    bit_count = 0;
    out_length = 0;
    adler_a = 1;
    adler_b = 0;
    num_tokens = 0;
    std::fill(literal_count, literal_count + NUM_LITERAL_CODES, 0u);
    std::fill(distance_count, distance_count + NUM_DISTANCE_CODES, 0u);
    put_byte(0x78);  // deflate with a 32 KiB window
    // The second byte makes 0x7801 a multiple of 31, as the zlib header requires.
    put_byte(0x01);
}

void deflate_add(const uint8_t* bytes, size_t count)
{
    while (count > 0) {
        if (filled == HISTORY) slide();
        const size_t room = static_cast<size_t>(HISTORY - filled);
        const size_t part = count < room ? count : room;
        std::memcpy(history + filled, bytes, part);
        for (size_t i = 0; i < part; i++) {
            // Reducing at each byte keeps both sums below 65521, so they fit the two halves of the
            // checksum.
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
    // No more input will come, so the bytes held back for longer matches are coded now.
    code_until(filled);
    write_block(true);
    // Zero bits fill the last byte, since the checksum must start on a byte boundary.
    if (bit_count > 0) put_bits(0, 8 - bit_count);
    const uint32_t adler = adler_b << 16 | adler_a;
    // The checksum goes out highest byte first, unlike the bits of the blocks.
    for (int shift = 24; shift >= 0; shift -= 8) put_byte(static_cast<uint8_t>(adler >> shift));
    flush_out();
}
