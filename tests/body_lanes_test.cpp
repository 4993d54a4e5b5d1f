// The tick with bodies in vector lanes must be the one-at-a-time tick: the
// kernel field by field (the checked mode runs both side by side), and the
// whole pond, whose course also depends on when waiting bodies are finished.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "control/control.h"
#include "environment/pond.h"
#include "swimbots/swimmer_body_lanes.h"
#include "swimbots/swimmers.h"
#include "swimbots/swimmers_internal.h"

namespace {

window_type window{600, 500, nullptr, nullptr};
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

void start_pond(uint32_t seed_clock, Attraction_criterion criterion) {
    Wexo_restart_random_stream();
    const control_options_type options = {seed_clock, false, false};
    initialize_with_options(&window, &options);
    resize_screen(&window);
    set_attraction_criterion(criterion);
}

// What the tick computes of every living swimbot (all the body step writes,
// and the course: age, energy, motion, mind), and the pond's energy.
std::vector<uint8_t> pond_bytes() {
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const void* data, size_t size) {
        const uint8_t* b = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), b, b + size);
    };
    for (int s = 0; s < MAX_SWIMMERS; s++) {
        const swimmer_type& self = *swimmer_record(s);
        add(&self.alive, sizeof self.alive);
        if (!self.alive) {
            continue;
        }
        // age to spin, then position to heading: no padding between them.
        add(&self.age, offsetof(swimmer_type, spin) + sizeof self.spin - offsetof(swimmer_type, age));
        add(&self.position, offsetof(swimmer_type, dna) - offsetof(swimmer_type, position));
        add(&self.brain.state, sizeof self.brain.state);
        add(&self.brain.focus_direction, sizeof self.brain.focus_direction);
        // The anchor's middle only ever moves with the body, from wherever
        // a slot's earlier occupant left it: nothing reads it.
        add(&self.part[0].orientation, sizeof(float));
        add(&self.part[0].end, sizeof(vector_2D_type));
        add(&self.part[0].old_end, sizeof(vector_2D_type));
        for (int p = 1; p <= self.num_parts; p++) {
            const part_type& part = self.part[p];
            add(&part.orientation, sizeof part.orientation);
            add(&part.muscle.bend_angle, sizeof part.muscle.bend_angle);
            add(&part.mid, offsetof(part_type, old_end) + sizeof part.old_end - offsetof(part_type, mid));
        }
    }
    const float energy = pond_energy_level();
    add(&energy, sizeof energy);
    return bytes;
}

struct pond_case_type {
    uint32_t seed_clock;
    Attraction_criterion criterion;
    uint32_t ticks;
    int crowd;   // slots filled with starting swimbots, as a stress pond is (0: none)
    bool tired;  // every swimbot starts with 0.05 to 4 energy, the rest back in the pond
};

void start_pond_case(const pond_case_type& pond) {
    start_pond(pond.seed_clock, pond.criterion);
    for (int s = 0; s < pond.crowd; s++) {
        if (!swimmer_record(s)->alive) {
            a_starting_swimmer_is_born(s, SWIMMER_INITIALIZATION_RANDOM);
            set_swimmer_count(get_swimmer_count() + 1);
        }
    }
    for (int s = 0; pond.tired && s < MAX_SWIMMERS; s++) {
        swimmer_type& self = swimmers_state::swimmer[s];
        if (self.alive) {
            const float energy = 0.05f + 0.05f * static_cast<float>(s % 80);
            add_to_pond_energy_level(self.energy - energy);
            self.energy = energy;
        }
    }
}

// Several ponds: no mate choice (no pursuit), and choice by a candidate's
// size, length or stillness (pursuits of swimbots whose bodies wait); a
// crowded pond, and tired ones, whose bodies wait close to their bounds.
// The colour criteria are left out: in one process a pond of theirs does not
// repeat itself even one at a time, so the comparison would mean nothing.
const pond_case_type ponds[] = {
    {10, NO_ATTRACTION, 6000, 0, false},    {20, BIG_ATTRACTION, 6000, 0, false},
    {30, LONG_ATTRACTION, 6000, 0, false},  {40, STILL_ATTRACTION, 6000, 0, false},
    {50, NO_ATTRACTION, 1000, 999, false},  {60, BIG_ATTRACTION, 3000, 0, true},
    {70, NO_ATTRACTION, 1000, 999, true},
};

TEST(BodyLanes, TheCheckedTickFindsNoDifferenceAndRunsTheScalarCourse) {
    if (set_body_step_mode(BODY_STEP_LANES) != BODY_STEP_LANES) {
        GTEST_SKIP() << "this processor has no vector lanes: only the scalar tick runs";
    }
    for (const pond_case_type& pond : ponds) {
        set_body_step_mode(BODY_STEP_SCALAR);
        start_pond_case(pond);
        std::vector<std::vector<uint8_t>> scalar;
        for (uint32_t t = 0; t < pond.ticks; t++) {
            compute();
            if (t % 100 == 99) scalar.push_back(pond_bytes());
        }
        terminate();

        // Checked with the lanes' doubles four at a time and eight (where the
        // processor has them), then the lanes as they run by default.
        const struct {
            body_step_mode_type mode;
            bool wide;
            const char* what;
        } runs[] = {{BODY_STEP_CHECKED, false, " checked, eight lanes"},
                    {BODY_STEP_CHECKED, true, " checked, sixteen lanes"},
                    {BODY_STEP_LANES, true, " lanes"}};
        for (const auto& run : runs) {
            if (use_wide_body_lanes(run.wide) != run.wide && run.mode == BODY_STEP_CHECKED) {
                continue;  // no AVX-512 here
            }
            set_body_step_mode(run.mode);
            start_pond_case(pond);
            for (uint32_t t = 0; t < pond.ticks; t++) {
                compute();
                ASSERT_STREQ(body_step_first_difference(), "") << "pond " << pond.seed_clock << run.what << ", tick " << t;
                if (t % 100 == 99) {
                    ASSERT_TRUE(pond_bytes() == scalar[t / 100])
                        << "pond " << pond.seed_clock << run.what
                        << ": the course parts by tick " << t;
                }
            }
            terminate();
        }
    }
    set_body_step_mode(BODY_STEP_LANES);
}

// A record of any of these kinds could die in its step (or the bound cannot
// say it would not): its body must not wait. Each is a grown swimbot of a
// running pond, with energy to spare, changed in one way.
TEST(BodyLanes, ABodyWaitsOnlyWhenItsStrokesCannotCostAllItsEnergy) {
    set_body_step_mode(BODY_STEP_SCALAR);
    start_pond(10, NO_ATTRACTION);
    for (int t = 0; t < 300; t++) compute();
    int s = 2;  // slot 1 never strokes
    while (!swimmer_record(s)->alive || swimmer_record(s)->num_parts < 3) s++;
    swimmer_type grown = *swimmer_record(s);
    grown.energy = 50.0f;
    ASSERT_TRUE(body_can_wait(grown));

    // Dragged without its parts: each middle moves 500 in one step.
    swimmer_type dragged = grown;
    dragged.position = {grown.position.x + 300.0f, grown.position.y + 400.0f};
    dragged.energy = 100.0f;
    swimmers_state::swimmer[s] = dragged;
    compute_anatomy(s);
    compute_fluid_forces(s);
    const float cost = dragged.energy - swimmer_record(s)->energy;
    ASSERT_GT(cost, 1.0f);
    dragged.energy = 0.9f * cost;

    struct crafted_type {
        const char* what;
        void (*craft)(swimmer_type&);
    };
    const crafted_type crafted[] = {
        {"position NaN", [](swimmer_type& b) { b.position.x = NOT_A_NUMBER; }},
        {"a middle NaN", [](swimmer_type& b) { b.part[2].mid.y = NOT_A_NUMBER; }},
        {"energy NaN", [](swimmer_type& b) { b.energy = NOT_A_NUMBER; }},
        {"orientation NaN", [](swimmer_type& b) { b.orientation = NOT_A_NUMBER; }},
        {"focus NaN", [](swimmer_type& b) { b.brain.focus_direction.x = NOT_A_NUMBER; }},
        {"muscle clock beyond 1e30", [](swimmer_type& b) { b.timer = 1e35f; }},
        {"everything 1e30 away",
         [](swimmer_type& b) {
             b.position.x += 1e30f;
             for (int p = 0; p <= b.num_parts; p++) b.part[p].mid.x += 1e30f;
         }},
        // The sums kept true to the parts, so only the part itself is wrong.
        {"a part of negative mass",
         [](swimmer_type& b) {
             b.mass -= 2.0f * b.part[2].mass;
             b.part[2].mass = -b.part[2].mass;
         }},
        {"a part of no length",
         [](swimmer_type& b) {
             b.sum_lengths -= b.part[1].length;
             b.part[1].length = 0.0f;
         }},
        {"no mass", [](swimmer_type& b) { b.mass = 0.0f; }},
        {"no total length", [](swimmer_type& b) { b.sum_lengths = 0.0f; }},
        {"mass not its parts'", [](swimmer_type& b) { b.mass *= 0.5f; }},
    };
    for (const crafted_type& c : crafted) {
        swimmer_type body = grown;
        c.craft(body);
        EXPECT_FALSE(body_can_wait(body)) << c.what;
    }
    EXPECT_FALSE(body_can_wait(dragged)) << "dragged: its step costs " << cost << " of " << dragged.energy;
    terminate();
    set_body_step_mode(BODY_STEP_LANES);
}

}  // namespace
