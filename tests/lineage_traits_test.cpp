#include "lineage/lineage_traits.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "control/control.h"
#include "lineage/lineage.h"
#include "support/scratch_folder.h"
#include "support/seeded_pond.h"
#include "swimbots/designer_genes.h"
#include "swimbots/genetics.h"
#include "swimbots/swimmer_describe.h"
#include "swimbots/swimmers.h"

namespace {

// Genes that decode to exact values: 0 is a trait's minimum, 255 its maximum.
constexpr uint8_t LOWEST = 0, HIGHEST = 255;
constexpr uint8_t THREE_PARTS = 32;    // trunc(32 / 255 x 8) + 2
constexpr uint8_t ROOT_PART_ONE = 26;  // trunc(26 / 255 x 10) = 1, which part 2 keeps
constexpr uint8_t SHIFT_ONE = 43;      // a colour shift of trunc(43 / 255 x 6) = 1

struct part_genes_type {
    uint8_t root, angle, length, thickness;
};

// A genome of the given parts (from part 1); strokes at their largest, which
// the body at rest must not show.
void make_genes(uint8_t parts, uint8_t color_shift, std::initializer_list<part_genes_type> blocks, uint8_t* gene) {
    std::memset(gene, 0, NUM_GENES);
    gene[GeneNumParts] = parts;
    gene[GeneColor] = LOWEST;  // red
    gene[GeneColorShift] = color_shift;
    int p = 1;
    for (const part_genes_type& b : blocks) {
        uint8_t* block = gene + gene_part_block(p++);
        block[GENE_OFFSET_ROOT] = b.root;
        block[GENE_OFFSET_ANGLE] = b.angle;
        block[GENE_OFFSET_LENGTH] = b.length;
        block[GENE_OFFSET_THICKNESS] = b.thickness;
        block[GENE_OFFSET_AMP] = HIGHEST;
        block[GENE_OFFSET_PHASE] = 77;
    }
}

// What the straight criterion scores for these part midpoints and masses,
// worked out from the geometry alone.
double straightness_of(std::initializer_list<std::pair<double, double>> mids, std::initializer_list<double> masses) {
    double cx = 0, cy = 0, total = 0;
    auto m = masses.begin();
    for (const auto& mid : mids) {
        cx += *m * mid.first;
        cy += *m * mid.second;
        total += *m++;
    }
    cx /= total;
    cy /= total;
    double sum = 0;
    for (const auto& a : mids) {
        for (const auto& b : mids) {
            if (&a == &b) continue;
            const double ax = a.first - cx, ay = a.second - cy, bx = b.first - cx, by = b.second - cy;
            sum += std::fabs(ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
        }
    }
    return sum / 90.0;
}

// Parts at angle -90 (gene 0) point along -x from the anchor, at +90 (gene
// 255) along +x, and a part's orientation adds its root's.
TEST(GenomeTraits, CraftedGenomesScoreWhatTheirGeometryGives) {
    const part_genes_type left_big = {LOWEST, LOWEST, HIGHEST, HIGHEST};     // 25 x 5 along -x
    const part_genes_type right_big = {LOWEST, HIGHEST, HIGHEST, HIGHEST};   // 25 x 5 along +x
    const part_genes_type up_small = {ROOT_PART_ONE, HIGHEST, LOWEST, LOWEST};  // 2 x 0.5, -90 + 90: along +y
    const part_genes_type right_thin = {LOWEST, HIGHEST, HIGHEST, LOWEST};   // 25 x 0.5 along +x
    struct case_type {
        const char* name;
        uint8_t parts, shift;
        std::initializer_list<part_genes_type> blocks;
        int expected_parts;
        double mass;
        int dominant;
        double shares[NUM_PART_COLORS];
        double long_score, straight;
    };
    const double mass_three = 125.0 + 1.0 + 12.5;
    const case_type cases[] = {
        // Mids at -12.5 and +12.5 on one line: 25 apart, two aligned pairs.
        {"two opposite parts", LOWEST, LOWEST, {left_big, right_big}, 2, 250.0, RED_PART_COLOR,
         {1, 0, 0, 0, 0, 0}, 25.0 / 250.0, 2.0 / 90.0},
        // Ten of the largest parts on one line: the heaviest and straightest body.
        {"ten parts in a line", HIGHEST, LOWEST,
         {left_big, right_big, left_big, right_big, left_big, right_big, left_big, right_big, left_big, right_big}, 10,
         1250.0, RED_PART_COLOR, {1, 0, 0, 0, 0, 0}, 25.0 / 250.0, 1.0},
        // Parts on the anchor are one colour step on (orange), part 2 on part 1 two (yellow);
        // mids (-12.5, 0), (-25, 1), (12.5, 0).
        {"three parts, two colours", THREE_PARTS, SHIFT_ONE, {left_big, up_small, right_thin}, 3, mass_three,
         RED_PART_COLOR + 1, {0, 137.5 / mass_three, 1.0 / mass_three, 0, 0, 0}, std::hypot(37.5, 1.0) / 250.0,
         straightness_of({{-12.5, 0}, {-25, 1}, {12.5, 0}}, {125, 1, 12.5})},
    };
    for (const case_type& c : cases) {
        uint8_t gene[NUM_GENES];
        make_genes(c.parts, c.shift, c.blocks, gene);
        genome_traits_type t;
        measure_genome_traits(gene, &t);
        EXPECT_EQ(t.parts, c.expected_parts) << c.name;
        EXPECT_NEAR(t.mass, c.mass, 1e-4) << c.name;
        EXPECT_EQ(t.dominant_color, c.dominant) << c.name;
        for (int k = 0; k < NUM_PART_COLORS; k++) EXPECT_NEAR(t.color_share[k], c.shares[k], 1e-6) << c.name << " " << k;
        EXPECT_NEAR(t.long_score, c.long_score, 1e-6) << c.name;
        EXPECT_NEAR(t.straight_score, c.straight, 1e-6) << c.name;
    }
}

// Slot 1's swimbot never strokes, so once grown it holds its resting shape
// while it swims: the body built from its genes alone must score as it does.
// Colours and mass do not depend on the pose: every living swimbot's agree
// exactly. And measuring changes nothing in the pond or the random stream.
TEST(GenomeTraits, TheBodyAtRestScoresAsTheStillSwimbotAndTouchesNothing) {
    start_seeded_pond(1234);
    run_ticks(300);
    const swimmer_type* still = swimmer_record(1);
    ASSERT_TRUE(still->alive);
    ASSERT_GE(still->age, 1000u) << "founders start grown up";

    static swimmer_type before[MAX_SWIMMERS];
    for (int s = 0; s < MAX_SWIMMERS; s++) before[s] = *swimmer_record(s);
    const uint32_t stream = Wexo_random_stream_state();
    int living = 0;
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const swimmer_type* self = swimmer_record(s);
        if (!self->alive) continue;
        living++;
        genome_traits_type t;
        measure_genome_traits(self->dna.gene, &t);
        ASSERT_EQ(t.parts, self->num_parts) << s;
        double mass = 0.0;
        for (int p = 1; p <= self->num_parts; p++) mass += self->part[p].mass;
        EXPECT_EQ(t.mass, mass) << s;
        EXPECT_EQ(t.dominant_color, perceived_own_coloration(s)) << s;
        for (int k = 0; k < NUM_PART_COLORS; k++)
            EXPECT_EQ(t.color_share[k], percentage_of_body_color(s, RED_PART_COLOR + k)) << s << " " << k;
        if (s == 1) {
            // Turned and placed elsewhere: the same shape up to float rounding.
            EXPECT_NEAR(t.long_score, attractiveness_of_candidate(1, LONG_ATTRACTION), 1e-5);
            EXPECT_NEAR(t.straight_score, attractiveness_of_candidate(1, STRAIGHT_ATTRACTION), 1e-5);
            EXPECT_GT(t.long_score, 0.0);
        }
    }
    EXPECT_GT(living, 100);
    EXPECT_EQ(Wexo_random_stream_state(), stream);
    for (int s = 0; s < MAX_SWIMMERS; s++)
        ASSERT_EQ(std::memcmp(&before[s], swimmer_record(s), sizeof before[s]), 0) << "slot " << s << " changed";
    terminate();
}

double motion_row(const std::string& db, uint64_t id, long long* tick) {
    sqlite3* handle = nullptr;
    sqlite3_stmt* st = nullptr;
    double hyper = -1.0;
    *tick = -1;
    sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    if (sqlite3_prepare_v2(handle, ("SELECT hyper, tick FROM motion WHERE id = " + std::to_string(id)).c_str(), -1,
                           &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        hyper = sqlite3_column_double(st, 0);
        *tick = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return hyper;
}

// The export's row of id, by column name (ancestor_list's comma is quoted).
std::map<std::string, std::string> csv_row(const std::string& path, uint64_t id) {
    std::ifstream in(path);
    auto fields = [](const std::string& line) {
        std::vector<std::string> out(1);
        bool quoted = false;
        for (char c : line) {
            if (c == '"') quoted = !quoted;
            else if (c == ',' && !quoted) out.emplace_back();
            else out.back() += c;
        }
        return out;
    };
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> names = fields(line);
    std::map<std::string, std::string> row;
    while (std::getline(in, line)) {
        const std::vector<std::string> values = fields(line);
        if (values[0] != std::to_string(id)) continue;
        for (size_t i = 0; i < names.size() && i < values.size(); i++) row[names[i]] = values[i];
    }
    return row;
}

// The hyper score of a swimbot's last tick is kept at its death, and for the
// living at an export; a removal by a new pond, whose body is gone, keeps none.
TEST(GenomeTraits, MotionIsKeptAtDeathAndForTheLivingAtAnExport) {
    const scratch_folder_type scratch("lineage_traits");
    const std::filesystem::path& folder = scratch.path;
    const std::string db = (folder / "m.sqlite").string();
    start_seeded_pond(1234);
    ASSERT_TRUE(lineage_open(db.c_str(), false));
    lineage_found_pond("random");
    run_ticks(200);
    int moving = -1;
    for (int s = 0; s < MAX_SWIMMERS && moving < 0; s++)
        if (swimmer_record(s)->alive && attractiveness_of_candidate(s, HYPER_ATTRACTION) > 0.0) moving = s;
    ASSERT_GE(moving, 0);
    const uint64_t dead = lineage_of_slot(moving)->id;
    const double at_death = attractiveness_of_candidate(moving, HYPER_ATTRACTION);
    kill_swimmer(moving, LineageDeathEnergy);
    run_ticks(50);
    int living = -1;
    for (int s = 0; s < MAX_SWIMMERS && living < 0; s++)
        if (lineage_of_slot(s) != nullptr) living = s;
    const uint64_t alive = lineage_of_slot(living)->id;
    const double now = attractiveness_of_candidate(living, HYPER_ATTRACTION);
    ASSERT_TRUE(lineage_export_phylogeny(nullptr, (folder / "p.csv").c_str()));
    // The export's columns say what the measures say.
    genome_traits_type t;
    measure_genome_traits(swimmer_record(living)->dna.gene, &t);
    std::map<std::string, std::string> row = csv_row((folder / "p.csv").string(), alive);
    EXPECT_EQ(row["parts"], std::to_string(t.parts));
    EXPECT_NEAR(std::stod(row["mass"]), t.mass, 1e-3);
    EXPECT_EQ(row["color"], part_color_name(t.dominant_color));
    const char* colors[] = {"red", "orange", "yellow", "green", "blue", "violet"};
    for (int k = 0; k < NUM_PART_COLORS; k++) EXPECT_NEAR(std::stod(row[colors[k]]), t.color_share[k], 1e-6) << k;
    EXPECT_NEAR(std::stod(row["long"]), t.long_score, 1e-6);
    EXPECT_NEAR(std::stod(row["straight"]), t.straight_score, 1e-6);
    EXPECT_NEAR(std::stod(row["hyper"]), now, 1e-6);
    EXPECT_EQ(row["hyper_time"], "250");
    row = csv_row((folder / "p.csv").string(), dead);
    EXPECT_NEAR(std::stod(row["hyper"]), at_death, 1e-6);
    EXPECT_EQ(row["hyper_time"], "200");
    EXPECT_EQ(row["destruction_time"], "200");

    long long tick = 0;
    EXPECT_EQ(motion_row(db, dead, &tick), at_death);
    EXPECT_EQ(tick, 200);
    EXPECT_EQ(motion_row(db, alive, &tick), now);
    EXPECT_EQ(tick, 250);
    lineage_found_pond("random");  // the living removed: their export-time motion stays as it was
    ASSERT_TRUE(lineage_flush());
    EXPECT_EQ(motion_row(db, alive, &tick), now);
    EXPECT_EQ(tick, 250);
    lineage_close();
    terminate();
}

}  // namespace
