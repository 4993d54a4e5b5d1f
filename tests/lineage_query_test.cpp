// Living descendants counted through every line, dead links included, and
// kept up to date as births and deaths come.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "control/control.h"
#include "control/control_internal.h"
#include "lineage/lineage.h"
#include "lineage/lineage_query.h"
#include "support/pond_fixture.h"
#include "swimbots/swimmers.h"

namespace {

namespace fs = std::filesystem;

window_type window{600, 500, nullptr, nullptr};

class LineageQuery : public ::testing::Test {
protected:
    fs::path folder;
    void SetUp() override {
        char name[] = "/tmp/lineage_query_test_XXXXXX";
        folder = mkdtemp(name);
        control_options_type options = default_control_options();
        options.seed_clock = 2710;
        options.use_recovery_file = false;
        options.pace_frames = false;
        initialize_with_options(&window, &options);
    }
    // A lineage kept in a database, or in memory only, over three founders.
    void open_lineage(bool database) {
        const std::string db = (folder / "family.sqlite").string();
        ASSERT_TRUE(lineage_open(database ? db.c_str() : nullptr, false));
        empty_test_pond(LONG_ATTRACTION);
        for (int s = 0; s < 3; s++) place_test_swimmer(s, 2.0f * float(s), 0.0f, 100.0f);
        lineage_found_pond("test");
    }
    void TearDown() override {
        terminate();
        fs::remove_all(folder);
    }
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

TEST(LineageQueryClosed, NothingWithoutALineage) {
    lineage_close();
    EXPECT_EQ(lineage_living_descendants(1), 0);
}

}  // namespace
