// The tick with bodies in vector lanes must be the one-at-a-time tick: the
// kernel field by field (the checked mode runs both side by side), and the
// whole pond, whose course also depends on when waiting bodies are finished.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Wexo_Graphics/Wexo_randomizer.h"
#include "control/control.h"
#include "environment/pond.h"
#include "swimbots/swimmer_body_lanes.h"
#include "swimbots/swimmers.h"

namespace {

window_type window{600, 500, nullptr, nullptr};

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
};

// Several ponds: no mate choice (no pursuit), and choice by a candidate's
// size, length or stillness (pursuits of swimbots whose bodies wait). The
// colour criteria are left out: in one process a pond of theirs does not
// repeat itself even one at a time, so the comparison would mean nothing.
const pond_case_type ponds[] = {
    {10, NO_ATTRACTION, 6000},
    {20, BIG_ATTRACTION, 6000},
    {30, LONG_ATTRACTION, 6000},
    {40, STILL_ATTRACTION, 6000},
};

TEST(BodyLanes, TheCheckedTickFindsNoDifferenceAndRunsTheScalarCourse) {
    if (set_body_step_mode(BODY_STEP_LANES) != BODY_STEP_LANES) {
        GTEST_SKIP() << "this processor has no vector lanes: only the scalar tick runs";
    }
    for (const pond_case_type& pond : ponds) {
        set_body_step_mode(BODY_STEP_SCALAR);
        start_pond(pond.seed_clock, pond.criterion);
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
            bool eight_wide;
            const char* what;
        } runs[] = {{BODY_STEP_CHECKED, false, " checked, four wide"},
                    {BODY_STEP_CHECKED, true, " checked, eight wide"},
                    {BODY_STEP_LANES, true, " lanes"}};
        for (const auto& run : runs) {
            if (use_eight_wide_body_lanes(run.eight_wide) != run.eight_wide && run.mode == BODY_STEP_CHECKED) {
                continue;  // no AVX-512 here
            }
            set_body_step_mode(run.mode);
            start_pond(pond.seed_clock, pond.criterion);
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

}  // namespace
