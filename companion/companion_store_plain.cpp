/*
 * Builds the whole companion in memory before writing it out, and loads the whole file before
 * looking inside. Both readers go through read_whole, which checks the size and the magic, so they
 * can take the fixed header for granted. The record reader then walks the bytes with a single
 * offset, testing each length against what is left before using it.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "companion/companion.h"
#include "companion/companion_store.h"

namespace {

constexpr char MAGIC[8] = {'T', 'D', 'M', 'C', 'M', 'P', '0', '1'};
constexpr size_t MAX_KEY_BYTES = 64;

// Low byte first whatever the machine's own order: 258 is stored as 2, 1, 0, 0.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}

bool get_u32(const std::vector<uint8_t>& in, size_t* at, uint32_t* v) {
    // The subtraction cannot wrap, as callers keep *at within the buffer.
    if (in.size() - *at < 4) return false;
    *v = uint32_t(in[*at]) | uint32_t(in[*at + 1]) << 8 | uint32_t(in[*at + 2]) << 16 | uint32_t(in[*at + 3]) << 24;
    *at += 4;
    return true;
}

// The whole file, when it is no larger than a companion can be.
bool read_whole(const char* path, std::vector<uint8_t>* bytes) {
    // O_NONBLOCK keeps the open from hanging when path is a pipe with no writer.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // A 44-byte header plus 8 full records of 8 + 64 + 4194304 bytes: 33555052 in all.
    const size_t limit = sizeof MAGIC + SHA256_BYTES + 4 +
                         size_t(COMPANION_MAX_RECORDS) * (8 + MAX_KEY_BYTES + COMPANION_RECORD_CAPACITY);
    bytes->clear();
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes->insert(bytes->end(), chunk, chunk + n);
        if (bytes->size() > limit) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok && bytes->size() >= sizeof MAGIC + SHA256_BYTES + 4 && std::memcmp(bytes->data(), MAGIC, sizeof MAGIC) == 0;
}

}  // namespace

bool companion_plain_write(const char* path, const uint8_t digest[SHA256_BYTES], const companion_record_view_type* records,
                           int count, char* failure, size_t failure_capacity) {
    std::vector<uint8_t> out(MAGIC, MAGIC + sizeof MAGIC);
    out.insert(out.end(), digest, digest + SHA256_BYTES);
    put_u32(out, uint32_t(count));
    for (int i = 0; i < count; i++) {
        const size_t key_size = std::strlen(records[i].key);
        put_u32(out, uint32_t(key_size));
        out.insert(out.end(), records[i].key, records[i].key + key_size);
        put_u32(out, uint32_t(records[i].size));
        out.insert(out.end(), records[i].data, records[i].data + records[i].size);
    }
    // Without O_CREAT the file must already exist; its old contents are dropped.
    const int fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0;
    size_t done = 0;
    while (ok && done < out.size()) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the test so that the descriptor is released even after a failed write.
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (!ok) std::snprintf(failure, failure_capacity, "it could not be written whole");
    return ok;
}

bool companion_plain_read_digest(const char* path, uint8_t digest[SHA256_BYTES]) {
    static std::vector<uint8_t> bytes;
    if (!read_whole(path, &bytes)) return false;
    std::memcpy(digest, bytes.data() + sizeof MAGIC, SHA256_BYTES);
    return true;
}

bool companion_plain_read_records(const char* path, companion_record_sink_fn sink) {
    static std::vector<uint8_t> bytes;
    if (!read_whole(path, &bytes)) return false;
    size_t at = sizeof MAGIC + SHA256_BYTES;
    uint32_t count = 0;
    if (!get_u32(bytes, &at, &count) || count > uint32_t(COMPANION_MAX_RECORDS)) return false;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t key_size = 0, data_size = 0;
        if (!get_u32(bytes, &at, &key_size) || key_size > MAX_KEY_BYTES || bytes.size() - at < key_size) return false;
        char key[MAX_KEY_BYTES + 1];
        std::memcpy(key, bytes.data() + at, key_size);
        key[key_size] = '\0';
        at += key_size;
        if (!get_u32(bytes, &at, &data_size) || bytes.size() - at < data_size) return false;
        // Records already handed over stay with the sink when a later one proves cut short, so
        // false does not mean that nothing was taken.
        if (!sink(key, bytes.data() + at, data_size)) return false;
        at += data_size;
    }
    // Bytes left over after the last record refuse the file too.
    return at == bytes.size();
}
