#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "companion/companion.h"
#include "control/control.h"
#include "control/control_internal.h"
#include "lineage/lineage.h"
#include "persistence/save_load.h"
#include "support/pond_fixture.h"
#include "support/scratch_folder.h"
#include "support/seeded_pond.h"
#include "swimbots/swimmers.h"

namespace {

namespace fs = std::filesystem;



// One number from the database at path.
long long query(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    long long value = -1;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        value = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

std::string query_text(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string value = "(none)";
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

class Lineage : public ::testing::Test {
protected:
    scratch_folder_type scratch{"lineage_test"};
    void TearDown() override { terminate(); }
    std::string file(const char* name) const { return scratch.file(name); }
};

// Every living swimbot has exactly one birth row, in its slot, with its genes,
// and no death row; no other swimbot is alive in the database.
void expect_database_matches_pond(const std::string& db) {
    int living = 0;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const lineage_slot_type* l = lineage_of_slot(s);
        ASSERT_EQ(l != nullptr, swimmer_record(s)->alive != 0) << "slot " << s;
        if (l == nullptr) continue;
        living++;
        const std::string id = std::to_string(l->id);
        EXPECT_EQ(query(db, "SELECT slot FROM swimbots WHERE id = " + id), s);
        EXPECT_EQ(query(db, "SELECT generation FROM swimbots WHERE id = " + id), l->generation);
        EXPECT_EQ(query(db, "SELECT count(*) FROM deaths WHERE id = " + id), 0);
        sqlite3* handle = nullptr;
        sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(handle, ("SELECT genes FROM swimbots WHERE id = " + id).c_str(), -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        ASSERT_EQ(sqlite3_column_bytes(st, 0), NUM_GENES);
        EXPECT_EQ(std::memcmp(sqlite3_column_blob(st, 0), swimmer_record(s)->dna.gene, NUM_GENES), 0) << "slot " << s;
        sqlite3_finalize(st);
        sqlite3_close(handle);
    }
    EXPECT_EQ(query(db, "SELECT count(*) FROM swimbots s WHERE NOT EXISTS (SELECT 1 FROM deaths d WHERE d.id = s.id)"),
              living);
    EXPECT_GT(lineage_next_id(), uint64_t(query(db, "SELECT max(id) FROM swimbots")));
}

TEST_F(Lineage, IdsAreNeverReusedOverALongRun) {
    start_seeded_pond(2710);
    const std::string db = file("run.sqlite");
    ASSERT_TRUE(lineage_open(db.c_str(), false));
    lineage_found_pond("random");
    std::set<uint64_t> gone;
    uint64_t seen[MAX_SWIMMERS] = {};
    int births = 0;
    uint64_t given_1000_ticks_before_the_end = 0;
    for (int t = 0; t < 40000; t++) {
        if (t == 39000) given_1000_ticks_before_the_end = lineage_next_id() - 1;
        compute();
        for (int s = 0; s < MAX_SWIMMERS; s++) {
            const lineage_slot_type* l = lineage_of_slot(s);
            const uint64_t id = l != nullptr ? l->id : 0;
            if (id == seen[s]) continue;
            if (seen[s] != 0) gone.insert(seen[s]);
            if (id != 0) {
                ASSERT_EQ(gone.count(id), 0u) << "id " << id << " came back at tick " << control_time();
                births++;
            }
            seen[s] = id;
        }
    }
    // Written as the run goes, not only when asked: a kill now loses at most the last 1000 ticks.
    EXPECT_GE(query(db, "SELECT count(*) FROM swimbots"), (long long)given_1000_ticks_before_the_end);
    ASSERT_TRUE(lineage_flush());
    EXPECT_GT(births, 500);
    EXPECT_GT(gone.size(), 300u);
    // One row per id ever given, none replaced by a later swimbot.
    EXPECT_EQ(query(db, "SELECT count(*) FROM swimbots"), (long long)lineage_next_id() - 1);
    EXPECT_EQ(query(db, "SELECT count(*) FROM deaths"), (long long)gone.size());
    EXPECT_EQ(query(db, "SELECT count(*) FROM deaths WHERE cause = 'removed'"), 0);
    EXPECT_GT(query(db, "SELECT count(*) FROM deaths WHERE cause = 'energy'"), 0);
    // Parents are born before their children, and are older ids.
    EXPECT_EQ(query(db, "SELECT count(*) FROM swimbots c JOIN swimbots p ON p.id IN (c.pursuer, c.pursued)"
                        " WHERE p.id >= c.id OR p.tick > c.tick OR c.generation <= p.generation"),
              0);
    expect_database_matches_pond(db);
}

TEST_F(Lineage, CraftedMatingsRecordParentsAndGenerations) {
    start_seeded_pond(2710);
    const std::string db = file("mating.sqlite");
    ASSERT_TRUE(lineage_open(db.c_str(), false));
    empty_test_pond(LONG_ATTRACTION);
    for (int s = 0; s < 3; s++) place_test_swimmer(s, 2.0f * float(s), 0.0f, 100.0f);
    lineage_found_pond("test");
    const uint64_t a = lineage_of_slot(0)->id, b = lineage_of_slot(1)->id, c = lineage_of_slot(2)->id;
    EXPECT_EQ(lineage_of_slot(0)->generation, 0u);

    struct mating_type {
        int pursuer, pursued, child;  // slots
        uint32_t generation;
    };
    // Child of two founders; then that child as the pursued of a founder;
    // then as the pursuer of its grandchild: one more than the older parent.
    const mating_type matings[] = {{0, 1, 3, 1}, {2, 3, 4, 2}, {4, 0, 5, 3}, {1, 5, 6, 4}};
    for (const mating_type& m : matings) {
        const uint64_t pursuer = lineage_of_slot(m.pursuer)->id, pursued = lineage_of_slot(m.pursued)->id;
        swimmer_type& p = const_cast<swimmer_type&>(*swimmer_record(m.pursuer));
        p.brain.chosen_mate = m.pursued;
        try_to_mate(m.pursuer);
        const lineage_slot_type* child = lineage_of_slot(m.child);
        ASSERT_NE(child, nullptr) << "slot " << m.child;
        EXPECT_EQ(child->pursuer, pursuer);
        EXPECT_EQ(child->pursued, pursued);
        EXPECT_EQ(child->generation, m.generation);
        EXPECT_EQ(child->line_founder, lineage_of_slot(m.pursued)->line_founder);
    }
    // The pursued line of slot 6 runs through slot 5 to founder a.
    EXPECT_EQ(lineage_of_slot(6)->line_founder, a);
    lineage_census_type census;
    lineage_take_census(&census);
    EXPECT_EQ(census.living, 7);
    EXPECT_EQ(census.founders, 3);
    EXPECT_EQ(census.founder_lines, 3);
    EXPECT_EQ(census.max_generation, 4u);
    EXPECT_DOUBLE_EQ(census.mean_generation, (1 + 2 + 3 + 4) / 7.0);

    kill_swimmer(2, LineageDeathOldAge);
    ASSERT_TRUE(lineage_flush());
    const std::string child = std::to_string(lineage_of_slot(4)->id);
    EXPECT_EQ(query(db, "SELECT pursuer FROM swimbots WHERE id = " + child), (long long)c);
    EXPECT_EQ(query(db, "SELECT pursued FROM swimbots WHERE id = " + child), (long long)lineage_of_slot(3)->id);
    EXPECT_EQ(query(db, "SELECT count(*) FROM swimbots WHERE pursuer IS NULL AND pursued IS NULL"), 3);
    EXPECT_EQ(query(db, "SELECT count(*) FROM deaths WHERE id = " + std::to_string(c) + " AND cause = 'old age'"), 1);
    EXPECT_EQ(lineage_of_slot(2), nullptr);
    (void)b;
}

// Pruning keeps every ancestor of the living through both parents, and drops
// the dead whose lines ended.
TEST_F(Lineage, PruningDropsOnlyLinesThatDiedOut) {
    start_seeded_pond(2710);
    const std::string db = file("prune.sqlite");
    ASSERT_TRUE(lineage_open(db.c_str(), true));
    lineage_found_pond("random");
    run_ticks(50000);  // one prune on the way
    ASSERT_TRUE(lineage_flush());
    const long long rows = query(db, "SELECT count(*) FROM swimbots");
    EXPECT_LT(rows, (long long)lineage_next_id() - 1) << "something was pruned";
    // No kept swimbot misses a parent, and every kept dead one has a living descendant.
    EXPECT_EQ(query(db, "SELECT count(*) FROM swimbots c WHERE (c.pursuer IS NOT NULL AND c.pursuer NOT IN"
                        " (SELECT id FROM swimbots)) OR (c.pursued IS NOT NULL AND c.pursued NOT IN (SELECT id FROM swimbots))"),
              0);
    EXPECT_EQ(query(db, "SELECT count(*) FROM swimbots p JOIN deaths d ON d.id = p.id WHERE NOT EXISTS"
                        " (SELECT 1 FROM swimbots c WHERE p.id IN (c.pursuer, c.pursued))"),
              0);
    expect_database_matches_pond(db);
}

// Pruning by size, as the desktop does: nothing goes while the database is
// small; once it passes the limit, the lines that died out go. A prune that
// leaves more than half the limit (a young pond's living family with its
// ancestors) is not repeated at every write: the next waits for twice its size.
TEST_F(Lineage, PruningPastASizeDropsDeadLinesAndWaitsForGrowth) {
    start_seeded_pond(2710);
    const std::string db = file("bounded.sqlite");
    ASSERT_TRUE(lineage_open(db.c_str(), false));
    constexpr long long limit = 160 << 10;
    lineage_prune_past_bytes(limit);
    lineage_found_pond("random");
    long long threshold = limit;
    long long dropped = 0;
    long long previous_bytes = 0;
    int prunes = 0;
    // Each step ends on the lineage's own write, which is where it checks the size.
    for (int k = 0; k < 60; k++) {
        run_ticks(1000);
        ASSERT_TRUE(lineage_flush());
        const long long bytes = lineage_database_bytes();
        const long long now_dropped = (long long)lineage_next_id() - 1 - query(db, "SELECT count(*) FROM swimbots");
        if (now_dropped > dropped) {
            // The step before was at most a step's growth short of the size that prunes.
            EXPECT_GT(previous_bytes, threshold * 3 / 4) << "pruned before passing " << threshold << " bytes";
            prunes++;
            threshold = std::max(limit, 2 * bytes);
        } else {
            EXPECT_LE(bytes, threshold) << "not pruned after " << k + 1 << "000 ticks";
        }
        dropped = now_dropped;
        previous_bytes = bytes;
    }
    EXPECT_GE(prunes, 1);
    EXPECT_EQ(query(db, "SELECT count(*) FROM swimbots c WHERE (c.pursuer IS NOT NULL AND c.pursuer NOT IN"
                        " (SELECT id FROM swimbots)) OR (c.pursued IS NOT NULL AND c.pursued NOT IN (SELECT id FROM swimbots))"),
              0);
    expect_database_matches_pond(db);
}

// The desktop's working database is killed at random moments while it saves;
// every time, the pool file and its companion load to a lineage that fits the pond.
TEST_F(Lineage, SaveKillAndReloadStayConsistent) {
    const std::string pool = file("pool.tdm");
    int used = 0;
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        const std::string working = file(("child_" + std::to_string(round) + ".sqlite").c_str());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            start_seeded_pond(2710);
            lineage_open(working.c_str(), false);
            lineage_found_pond("random");
            for (;;) {
                run_ticks(37);
                save_pond_with_companion(control_time(), pool.c_str());
            }
        }
        usleep(useconds_t(400000 + 150000 * round));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // The killed run's own database opens and holds what it had written.
        EXPECT_EQ(query_text(working, "PRAGMA integrity_check"), "ok");
        EXPECT_GT(query(working, "SELECT count(*) FROM swimbots"), 0);

        start_seeded_pond(2710);
        const std::string mine = file("parent.sqlite");
        ASSERT_TRUE(lineage_open(mine.c_str(), false));
        ASSERT_EQ(load_pond_with_companion(&control_state::Time, pool.c_str()), FileLoadingStatusOK);
        if (companion_last_use() != CompanionUsed) {
            // A kill between the renames: the pond stands, its swimbots are founders.
            EXPECT_EQ(lineage_of_slot(0) == nullptr || lineage_of_slot(0)->generation == 0, true);
            continue;
        }
        used++;
        ASSERT_TRUE(lineage_flush());
        expect_database_matches_pond(mine);
        // The run goes on from the saved next id.
        const uint64_t next = lineage_next_id();
        run_ticks(2000);
        ASSERT_TRUE(lineage_flush());
        EXPECT_EQ(query(mine, "SELECT count(*) FROM swimbots WHERE id >= " + std::to_string(next)),
                  (long long)(lineage_next_id() - next));
        expect_database_matches_pond(mine);
        terminate();
    }
    EXPECT_GT(used, 0);
}

TEST_F(Lineage, MismatchedCompanionMakesFoundersWithANote) {
    start_seeded_pond(2710);
    const std::string db = file("working.sqlite");
    ASSERT_TRUE(lineage_open(db.c_str(), false));
    lineage_found_pond("random");
    run_ticks(3000);
    const std::string pool = file("pool.tdm");
    ASSERT_TRUE(save_pond_with_companion(control_time(), pool.c_str()));
    // Edited after the save: one byte of the time field.
    std::fstream edit(pool, std::ios::in | std::ios::out | std::ios::binary);
    edit.seekp(4);
    edit.put(char(0x55));
    edit.close();
    const uint64_t next = lineage_next_id();
    ASSERT_EQ(load_pond_with_companion(&control_state::Time, pool.c_str()), FileLoadingStatusOK);
    EXPECT_EQ(companion_last_use(), CompanionRefused);
    EXPECT_NE(std::string(companion_load_note()).find("another pond"), std::string::npos) << companion_load_note();
    int founders = 0;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const lineage_slot_type* l = lineage_of_slot(s);
        if (l == nullptr) continue;
        founders++;
        EXPECT_EQ(l->generation, 0u);
        EXPECT_EQ(l->pursuer, 0u);
        EXPECT_GE(l->id, next) << "founders get new ids";
    }
    EXPECT_EQ(founders, get_swimmer_count());
    ASSERT_TRUE(lineage_flush());
    EXPECT_EQ(query(db, "SELECT count(*) FROM lineage_ponds"), 2);
    EXPECT_EQ(query(db, "SELECT kind = 'loaded' FROM lineage_ponds WHERE pond = 2"), 1);
    expect_database_matches_pond(db);
}

}  // namespace
