/*
 * Turns the kept run progress into a flat byte record and back, through callbacks registered with
 * the companion. Capture reads whatever the kept pointer refers to at that moment; restore fills a
 * separate copy, which loaded_run_progress hands out until reset clears the flag.
 */
#include "research/run_progress.h"

#include <cstring>

#include "companion/companion.h"

namespace {

constexpr uint32_t RUN_PROGRESS_VERSION = 1;
// Version, ticks, four 64-bit counts and the flag: 41 bytes. The command follows without a length,
// so the record's size implies it.
constexpr size_t FIXED_BYTES = 4 + 4 + 8 * 4 + 1;

// Borrowed, not copied: the caller's object must outlive every capture.
const run_progress_type* kept = nullptr;
run_progress_type loaded;
bool have_loaded = false;

void put(uint8_t* out, size_t* at, uint64_t value, int bytes)
{
    // Low byte first whatever the host's order: 0x0102 in 4 bytes becomes 02 01 00 00.
    for (int i = 0; i < bytes; i++) out[(*at)++] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t get(const uint8_t* in, size_t* at, int bytes)
{
    uint64_t value = 0;
    // Widened before shifting, since shifts reach 56 bits.
    for (int i = 0; i < bytes; i++) value |= static_cast<uint64_t>(in[(*at)++]) << (8 * i);
    return value;
}

size_t capture(uint8_t* out, size_t capacity)
{
    if (kept == nullptr) return 0;
    const size_t command = strnlen(kept->command, RUN_COMMAND_BYTES - 1);
    if (capacity < FIXED_BYTES + command) return 0;
    size_t at = 0;
    put(out, &at, RUN_PROGRESS_VERSION, 4);
    put(out, &at, kept->ticks_run, 4);
    put(out, &at, kept->births, 8);
    put(out, &at, kept->deaths, 8);
    put(out, &at, kept->csv_bytes, 8);
    put(out, &at, kept->traits_bytes, 8);
    put(out, &at, kept->died_out ? 1 : 0, 1);
    std::memcpy(out + at, kept->command, command);
    return at + command;
}

bool restore(const uint8_t* data, size_t size)
{
    // Checking the minimum first keeps the subtraction from wrapping; at most 4095 command bytes
    // leave room for the terminator.
    if (size < FIXED_BYTES || size - FIXED_BYTES >= RUN_COMMAND_BYTES) return false;
    size_t at = 0;
    if (get(data, &at, 4) != RUN_PROGRESS_VERSION) return false;
    run_progress_type p{};
    p.ticks_run = static_cast<uint32_t>(get(data, &at, 4));
    p.births = get(data, &at, 8);
    p.deaths = get(data, &at, 8);
    p.csv_bytes = get(data, &at, 8);
    p.traits_bytes = get(data, &at, 8);
    const uint64_t died_out = get(data, &at, 1);
    if (died_out > 1) return false;
    p.died_out = died_out == 1;
    std::memcpy(p.command, data + at, size - at);
    p.command[size - at] = '\0';
    // Assigned only after every check, so a rejected record leaves the earlier progress untouched.
    loaded = p;
    have_loaded = true;
    return true;
}

void reset() { have_loaded = false; }

}  // namespace

void keep_run_progress(const run_progress_type* progress) { kept = progress; }

bool loaded_run_progress(run_progress_type* out)
{
    if (!have_loaded) return false;
    *out = loaded;
    return true;
}

void register_run_progress_record() { companion_register_record("run", capture, restore, reset); }
