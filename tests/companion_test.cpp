/*
 * Checks that saving a pond writes a pool file plus a ".sqlite" companion, and that loading hands
 * the companion's record back only when the two belong together. A small test module registers
 * capture, restore and reset callbacks; a save calls capture, and a load ends in restore or reset,
 * which the tests count through globals in this namespace. Those globals outlive a single test, so
 * the fixture sets the switch and both counters again before each one. Separate tests cover the
 * SHA-256 digests and the plain companion format, which need no running pond.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "companion/companion.h"
#include "companion/companion_store.h"
#include "companion/sha256.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "persistence/save_load.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/seeded_pond.h"

namespace {

namespace fs = std::filesystem;

std::string hex(const uint8_t* digest) {
    std::string out;
    // Two hex digits and the terminating null that snprintf adds; "%02x" keeps the leading zero,
    // so byte 10 gives "0a" and the text length stays fixed.
    char two[3];
    for (size_t i = 0; i < SHA256_BYTES; i++) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        out += two;
    }
    return out;
}

TEST(Sha256, KnownDigests) {
    struct case_type {
        std::string input;
        const char* digest;
    };
    // Lengths either side of the one-block and two-block padding edges.
    const case_type cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const case_type& c : cases) {
        uint8_t digest[SHA256_BYTES];
        sha256(reinterpret_cast<const uint8_t*>(c.input.data()), c.input.size(), digest);
        EXPECT_EQ(hex(digest), c.digest) << "length " << c.input.size();
    }
}

// ---- A module that keeps a record: the pond time it was captured at, and a tag.

struct test_record_type {
    uint32_t time;
    uint32_t tag;
};
test_record_type kept{};
uint32_t next_tag = 0;
bool capture_anything = true;
int restores = 0;
int resets = 0;
test_record_type restored{};

// Returning 0 tells the save that this module has nothing to keep. Otherwise the bytes written are
// also left in kept, so a test can compare what is restored later with what was captured.
size_t capture_test(uint8_t* out, size_t capacity) {
    if (!capture_anything || capacity < sizeof kept) return 0;
    kept = test_record_type{control_time(), next_tag};
    std::memcpy(out, &kept, sizeof kept);
    return sizeof kept;
}
// A record of any other size is turned down before the copy, so restored and the counter change
// only for a full record.
bool restore_test(const uint8_t* data, size_t size) {
    if (size != sizeof restored) return false;
    std::memcpy(&restored, data, size);
    restores++;
    return true;
}
void reset_test() { resets++; }


// Serialises the pond as it stands at the moment of the call, so when it is called relative to
// ticks and loads decides what a comparison means. The static buffer is overwritten by each call;
// the returned bytes are a copy and stay valid.
bytes image() {
    static uint8_t buffer[MAX_POOL_FILE_BYTES];
    return bytes(buffer, buffer + save_pool_file_to_buffer(control_time(), buffer, sizeof buffer));
}

class Companion : public ::testing::Test {
protected:
    // Must stay declared before folder, which binds to its path: members are initialised in
    // declaration order.
    scratch_folder_type scratch{"companion_test"};
    const fs::path& folder = scratch.path;
    void SetUp() override {
        companion_register_record("test", capture_test, restore_test, reset_test);
        // One test switches capturing off, and without this line the tests after it in the same
        // process would save no test record.
        capture_anything = true;
        restores = resets = 0;
        start_seeded_pond(3110);
    }
    void TearDown() override { terminate(); }
    std::string file(const char* name) const { return scratch.file(name); }
};

TEST_F(Companion, MatchingPairRestoresTheRecord) {
    run_ticks(30);
    next_tag = 7;
    const std::string pool = file("pool.tdm");
    ASSERT_TRUE(save_pond_with_companion(control_time(), pool.c_str()));
    // Taken before any further tick, so it shows the same pond that was just saved.
    const bytes saved = image();
    EXPECT_EQ(read_file(pool), saved) << "the pool file is what save_pool_file writes";
    ASSERT_TRUE(fs::exists(pool + ".sqlite"));
    // A copy, because the next capture overwrites kept.
    const test_record_type at_save = kept;

    // Moves the pond away from the saved state; otherwise the equal image after the load would
    // prove nothing.
    run_ticks(20);
    ASSERT_EQ(load_pond_with_companion(&control_state::Time, pool.c_str()), FileLoadingStatusOK);
    EXPECT_EQ(companion_last_use(), CompanionUsed);
    EXPECT_STREQ(companion_load_note(), "");
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(restored.time, at_save.time);
    EXPECT_EQ(restored.tag, 7u);
    EXPECT_EQ(image(), saved);
    // No temporary is left beside them.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) entries++;
    // The two are pool.tdm and pool.tdm.sqlite.
    EXPECT_EQ(entries, 2);
}

TEST_F(Companion, NothingToKeepWritesNoCompanionAndRemovesAStaleOne) {
    const std::string pool = file("pool.tdm");
    // Leaves a real companion behind, the stale one that the second save has to remove.
    ASSERT_TRUE(save_pond_with_companion(control_time(), pool.c_str()));
    ASSERT_TRUE(fs::exists(pool + ".sqlite"));
    capture_anything = false;
    // The pond's own exact-continuation record keeps something at every save;
    // here it too has nothing (the next start registers it again).
    companion_register_record(
        "checkpoint", [](uint8_t*, size_t) -> size_t { return 0; }, [](const uint8_t*, size_t) { return true; },
        [] {});
    run_ticks(5);
    ASSERT_TRUE(save_pond_with_companion(control_time(), pool.c_str()));
    EXPECT_FALSE(fs::exists(pool + ".sqlite"));
    EXPECT_EQ(read_file(pool), image());
}

// Every way a companion can fail to belong to its pool file: the pond loads as
// a plain load would, the record is reset, never restored, and a note says why.
TEST_F(Companion, UnmatchedCompanionsAreIgnoredWithANote) {
    const std::string pool = file("pool.tdm");
    const std::string companion = pool + ".sqlite";
    const std::string other = file("other.tdm");
    struct case_type {
        const char* name;
        CompanionUse use;
        void (*spoil)(const std::string& pool, const std::string& companion, const std::string& other);
    };
    const case_type cases[] = {
        {"edited pool file", CompanionRefused,
         [](const std::string& p, const std::string&, const std::string&) {
             bytes f = read_file(p);
             f[4] ^= 1;  // the time: the file still loads
             write_file(p, f);
         }},
        {"companion of another pond", CompanionRefused,
         [](const std::string&, const std::string& c, const std::string& o) { fs::copy_file(o + ".sqlite", c, fs::copy_options::overwrite_existing); }},
        {"missing companion", CompanionMissing,
         [](const std::string&, const std::string& c, const std::string&) { fs::remove(c); }},
        {"companion that is no database", CompanionRefused,
         [](const std::string&, const std::string& c, const std::string&) { write_file(c, bytes(5000, 'x')); }},
    };
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new pond and saves both pairs again, so damage done by the case
        // before does not carry over.
        start_seeded_pond(3110);
        run_ticks(10);
        ASSERT_TRUE(save_pond_with_companion(control_time(), pool.c_str()));
        // The second pond is the first one ten ticks on, so its companion is well formed but
        // describes another moment.
        run_ticks(10);
        ASSERT_TRUE(save_pond_with_companion(control_time(), other.c_str()));
        c.spoil(pool, companion, other);
        // What a load without any companion makes of the file.
        ASSERT_EQ(load_pool_file_with_status(&control_state::Time, pool.c_str()), FileLoadingStatusOK);
        // Taken after the spoiling, so for the edited pool file the reference includes the changed
        // time.
        const bytes plain = image();
        // Takes the pond off the reference state, so the next load has to bring it back by itself.
        run_ticks(3);
        // Cleared here so that only the companion load below is counted.
        restores = resets = 0;
        ASSERT_EQ(load_pond_with_companion(&control_state::Time, pool.c_str()), FileLoadingStatusOK);
        EXPECT_EQ(image(), plain);
        EXPECT_EQ(companion_last_use(), c.use);
        EXPECT_EQ(restores, 0);
        EXPECT_EQ(resets, 1);
        EXPECT_NE(std::string(companion_load_note()), "");
    }
}

TEST_F(Companion, FailedLoadLeavesTheRecordAlone) {
    ASSERT_EQ(load_pond_with_companion(&control_state::Time, file("none.tdm").c_str()), FileLoadingStatusCantFindFile);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(restores, 0);
}

// A process killed at any moment of a save, over and over: whatever pair is
// left, a companion that is used belongs to the pond that was loaded.
TEST_F(Companion, KillDuringSavesNeverGivesAWrongMatch) {
    const std::string pool = file("pool.tdm");
    int used = 0, refused = 0;
    for (int round = 0; round < 12; round++) {
        int first_save[2];
        ASSERT_EQ(pipe(first_save), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(first_save[0]);
            // The loop has no exit: the child ends only by the kill, and so never runs on into the
            // parent's checks or the fixture's teardown.
            for (uint32_t tag = 1;; tag++) {
                compute();
                next_tag = tag;
                save_pond_with_companion(control_time(), pool.c_str());
                if (tag == 1) {
                    // The kill's moment counts from a whole save, however slow
                    // the build or the disk: the rounds then test the later saves.
                    [[maybe_unused]] const ssize_t n = write(first_save[1], "s", 1);
                    close(first_save[1]);
                }
            }
        }
        // With the parent's copy of the write end closed, a child that dies before its first save
        // makes the read return 0 and fail the assertion, instead of blocking for good.
        close(first_save[1]);
        char said = 0;
        ASSERT_EQ(read(first_save[0], &said, 1), 1);
        close(first_save[0]);
        // Spreads the kill over 0 to just under 60 ms: round 1 waits 7919 microseconds, round 7
        // waits 55433, and round 8 wraps from 63352 to 3352.
        usleep(useconds_t(7919 * round % 60000));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing is still writing the files when they
        // are loaded.
        waitpid(child, &status, 0);
        restores = 0;
        // Such a round counts as neither used nor refused, so the two totals may add up to less
        // than 12.
        if (load_pond_with_companion(&control_state::Time, pool.c_str()) != FileLoadingStatusOK) continue;
        if (companion_last_use() == CompanionUsed) {
            used++;
            ASSERT_EQ(restores, 1);
            // The record holds the pond time at its capture, so a companion from another save
            // would show a different time here.
            EXPECT_EQ(restored.time, control_time()) << "round " << round;
        } else {
            refused++;
        }
    }
    // Without one used companion the time comparison above would never have run.
    EXPECT_GT(used, 0);
    std::printf("%d rounds used the companion, %d did not\n", used, refused);
}

// The web build's plain companion file: written and read back, and refused
// when cut short.
TEST(PlainCompanionFile, RoundTripAndTruncation) {
    char name[] = "/tmp/companion_plain_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    uint8_t digest[SHA256_BYTES];
    // Every position gets a different value, so a shifted or swapped byte would show.
    for (size_t i = 0; i < SHA256_BYTES; i++) digest[i] = uint8_t(i * 3);
    const uint8_t a[] = {1, 2, 3};
    // The second record has a valid pointer but size 0, to check that an empty record keeps its
    // key and its place.
    const companion_record_view_type records[] = {{"alpha", a, sizeof a}, {"empty", a, 0}};
    char failure[128] = "";
    ASSERT_TRUE(companion_plain_write(name, digest, records, 2, failure, sizeof failure)) << failure;
    uint8_t read_back[SHA256_BYTES] = {};
    ASSERT_TRUE(companion_plain_read_digest(name, read_back));
    EXPECT_EQ(hex(read_back), hex(digest));
    // Static so that the lambda can reach it without a capture, which keeps it convertible to a
    // plain function pointer; cleared next because it survives a repeated run of the test.
    static std::vector<std::string> seen;
    seen.clear();
    ASSERT_TRUE(companion_plain_read_records(name, [](const char* key, const uint8_t* data, size_t size) {
        // Notes key, size and third byte, so "alpha" becomes "alpha:3:3"; with size 0 the data is
        // not touched and "-" stands in.
        seen.push_back(std::string(key) + ":" + std::to_string(size) + ":" + (size ? std::to_string(data[2]) : "-"));
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"alpha:3:3", "empty:0:-"}));
    bytes whole = read_file(name);
    whole.pop_back();
    write_file(name, whole);
    // The callback accepts whatever it is given, so the false result can come only from the reader
    // noticing the missing last byte.
    EXPECT_FALSE(companion_plain_read_records(name, [](const char*, const uint8_t*, size_t) { return true; }));
    unlink(name);
}

}  // namespace
