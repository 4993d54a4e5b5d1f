// Living descendants counted through every line, dead links included, and
// kept up to date as births and deaths come; ancestors found through both
// parents, from the living and the database.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "control/control.h"
#include "control/control_internal.h"
#include "lineage/lineage.h"
#include "lineage/lineage_query.h"
#include "support/pond_fixture.h"
#include "support/scratch_folder.h"
#include "swimbots/swimmers.h"

namespace {

namespace fs = std::filesystem;

window_type window{600, 500, nullptr, nullptr};

class LineageQuery : public ::testing::Test {
protected:
    scratch_folder_type scratch{"lineage_query_test"};
    void SetUp() override {
        control_options_type options = default_control_options();
        options.seed_clock = 2710;
        options.use_recovery_file = false;
        options.pace_frames = false;
        initialize_with_options(&window, &options);
    }
    // A lineage kept in a database, or in memory only, over three founders.
    void open_lineage(bool database) {
        const std::string db = scratch.file("family.sqlite");
        ASSERT_TRUE(lineage_open(database ? db.c_str() : nullptr, false));
        empty_test_pond(LONG_ATTRACTION);
        for (int s = 0; s < 3; s++) place_test_swimmer(s, 2.0f * float(s), 0.0f, 100.0f);
        lineage_found_pond("test");
    }
    void TearDown() override { terminate(); }
};

uint64_t id_in(int s) { return lineage_of_slot(s)->id; }

void mate(int pursuer, int pursued, int child) {
    const_cast<swimmer_type&>(*swimmer_record(pursuer)).brain.chosen_mate = pursued;
    try_to_mate(pursuer);
    ASSERT_NE(lineage_of_slot(child), nullptr) << "no child in slot " << child;
}

struct family_type {
    uint64_t a, b, c, d, e, f;
};

// Founders a, b, c in slots 0-2; d = a x b, e = c x d; d dies; f = e x a
// (in d's old slot). e descends from a and b only through the dead d.
family_type make_family() {
    family_type k{};
    k.a = id_in(0), k.b = id_in(1), k.c = id_in(2);
    mate(0, 1, 3);
    k.d = id_in(3);
    mate(2, 3, 4);
    k.e = id_in(4);
    kill_swimmer(3, LineageDeathEnergy);
    mate(4, 0, 3);
    k.f = id_in(3);
    return k;
}

TEST_F(LineageQuery, FollowsEveryLineWithADatabase) {
    open_lineage(true);
    const family_type k = make_family();
    const struct {
        uint64_t id;
        int living;
    } cases[] = {{k.a, 2}, {k.b, 2}, {k.c, 2}, {k.d, 2}, {k.e, 1}, {k.f, 0}, {k.a, 2}};
    for (const auto& c : cases) EXPECT_EQ(lineage_living_descendants(c.id), c.living) << "id " << c.id;

    // A new great-grandchild of a joins the count asked before; deaths leave it.
    mate(3, 1, 5);
    EXPECT_EQ(lineage_living_descendants(k.a), 3);
    kill_swimmer(4, LineageDeathOldAge);
    EXPECT_EQ(lineage_living_descendants(k.a), 2);
    EXPECT_EQ(lineage_living_descendants(k.b), 2);
    kill_swimmer(3, LineageDeathOldAge);
    EXPECT_EQ(lineage_living_descendants(k.c), 1);
}

// Without a database the lines through the living are followed and no more.
TEST_F(LineageQuery, FollowsTheLivingWithoutOne) {
    open_lineage(false);
    const family_type k = make_family();
    EXPECT_EQ(lineage_living_descendants(k.b), 0);  // only through the dead d
    EXPECT_EQ(lineage_living_descendants(k.c), 2);  // e, and f through e
    EXPECT_EQ(lineage_living_descendants(k.a), 1);  // f
}

// ---- Ancestors

struct genome_type {
    uint8_t gene[NUM_GENES];
};

genome_type genes_in(int s) {
    genome_type g;
    std::memcpy(g.gene, swimmer_record(s)->dna.gene, NUM_GENES);
    return g;
}

struct expected_type {
    uint64_t id;
    bool known;
    int slot;
    uint32_t generation;
};

void expect_ancestors(const std::vector<lineage_ancestor_type>& got, const std::vector<expected_type>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); k++) {
        SCOPED_TRACE("entry " + std::to_string(k));
        EXPECT_EQ(got[k].id, want[k].id);
        EXPECT_EQ(got[k].known, want[k].known);
        EXPECT_EQ(got[k].slot, want[k].slot);
        if (want[k].known) {
            EXPECT_EQ(got[k].generation, want[k].generation);
        }
    }
}

std::vector<lineage_ancestor_type> ancestors_of(uint64_t id, int depth, int capacity = 64) {
    std::vector<lineage_ancestor_type> out(size_t(capacity > 0 ? capacity : 1));
    const int n = lineage_ancestors(id, depth, out.data(), capacity);
    out.resize(size_t(n));
    return out;
}

// f's tree: parents e (pursuer) and a; e's parents c and the dead d; a is a
// founder; d's parents a and b. With a database the dead d is found with
// the genes it was born with.
TEST_F(LineageQuery, AncestorsThroughBothParentsWithADatabase) {
    open_lineage(true);
    const uint64_t a = id_in(0), b = id_in(1), c = id_in(2);
    mate(0, 1, 3);
    const uint64_t d = id_in(3);
    const genome_type d_genes = genes_in(3);
    mate(2, 3, 4);
    const uint64_t e = id_in(4);
    kill_swimmer(3, LineageDeathEnergy);
    mate(4, 0, 3);
    const uint64_t f = id_in(3);

    const std::vector<lineage_ancestor_type> three = ancestors_of(f, 3);
    expect_ancestors(three, {{e, true, 4, 2}, {a, true, 0, 0},                                    // parents
                             {c, true, 2, 0}, {d, true, -1, 1}, {0, false, -1, 0}, {0, false, -1, 0},  // grandparents
                             {0, false, -1, 0}, {0, false, -1, 0}, {a, true, 0, 0}, {b, true, 1, 0},
                             {0, false, -1, 0}, {0, false, -1, 0}, {0, false, -1, 0}, {0, false, -1, 0}});
    EXPECT_EQ(std::memcmp(three[3].genes, d_genes.gene, NUM_GENES), 0) << "the dead one's recorded genes";
    EXPECT_EQ(std::memcmp(three[0].genes, genes_in(4).gene, NUM_GENES), 0);

    // Depth as asked, and only whole generations that fit.
    const struct {
        int depth, capacity;
        size_t count;
    } sizes[] = {{1, 64, 2}, {2, 64, 6}, {2, 5, 2}, {3, 13, 6}, {9, 64, 30}, {0, 64, 0}, {2, 1, 0}, {-1, 64, 0}};
    for (const auto& z : sizes)
        EXPECT_EQ(ancestors_of(f, z.depth, z.capacity).size(), z.count) << z.depth << " in " << z.capacity;

    // A founder's parents are nobody; an id never given is nobody's.
    expect_ancestors(ancestors_of(a, 1), {{0, false, -1, 0}, {0, false, -1, 0}});
    EXPECT_TRUE(ancestors_of(lineage_next_id(), 2).empty());
    EXPECT_TRUE(ancestors_of(0, 2).empty());

    // Asked again after a death, the one who died is still there, now dead.
    ancestors_of(f, 2);
    kill_swimmer(4, LineageDeathOldAge);
    expect_ancestors(ancestors_of(f, 1), {{e, true, -1, 2}, {a, true, 0, 0}});
    // A dead swimbot's own ancestors come from the database.
    expect_ancestors(ancestors_of(e, 1), {{c, true, 2, 0}, {d, true, -1, 1}});
}

// A row the database lost (a pruned one) or holds damaged (genes cut short)
// leaves its id with nothing known, and nothing beyond it.
TEST_F(LineageQuery, AMissingOrDamagedRowLeavesOnlyItsId) {
    open_lineage(true);
    const uint64_t c = id_in(2);
    mate(0, 1, 3);
    const uint64_t d = id_in(3);
    mate(2, 3, 4);
    const uint64_t e = id_in(4);
    kill_swimmer(3, LineageDeathEnergy);
    kill_swimmer(2, LineageDeathEnergy);
    ASSERT_TRUE(lineage_flush());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.file("family.sqlite").c_str(), &db), SQLITE_OK);
    const std::string damage = "DELETE FROM swimbots WHERE id = " + std::to_string(d) +
                               "; UPDATE swimbots SET genes = x'0102' WHERE id = " + std::to_string(c);
    EXPECT_EQ(sqlite3_exec(db, damage.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    expect_ancestors(ancestors_of(e, 2), {{c, false, -1, 0}, {d, false, -1, 0}, {0, false, -1, 0},
                                          {0, false, -1, 0}, {0, false, -1, 0}, {0, false, -1, 0}});
}

// Without a database the living are known and a dead parent only by its id.
TEST_F(LineageQuery, AncestorsOfTheLivingWithoutOne) {
    open_lineage(false);
    const uint64_t a = id_in(0), c = id_in(2);
    mate(0, 1, 3);
    const uint64_t d = id_in(3);
    mate(2, 3, 4);
    const uint64_t e = id_in(4);
    kill_swimmer(3, LineageDeathEnergy);
    mate(4, 0, 3);
    expect_ancestors(ancestors_of(id_in(3), 2), {{e, true, 4, 2}, {a, true, 0, 0}, {c, true, 2, 0},
                                                 {d, false, -1, 0}, {0, false, -1, 0}, {0, false, -1, 0}});
}

TEST(LineageQueryClosed, NothingWithoutALineage) {
    lineage_close();
    EXPECT_EQ(lineage_living_descendants(1), 0);
    lineage_ancestor_type out[6];
    EXPECT_EQ(lineage_ancestors(1, 2, out, 6), 0);
}

}  // namespace
