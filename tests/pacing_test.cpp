// The frame pacing rule, driven by a fake clock so nothing really waits.
#include <gtest/gtest.h>

#include <cstdint>

#include "control/pacing.h"

namespace {

// Time in microseconds, so that polling the counter also lets time pass.
struct fake_clock_type {
    uint64_t now_us;
    uint32_t poll_cost_us;   // time that passes on every reading
    double sleep_fraction;   // share of a requested sleep that really passes
    uint64_t slept_us;
    int sleeps;
    int readings;
};

fake_clock_type fake;

uint32_t read_fake(void*)
{
    fake.readings++;
    const uint32_t milliseconds = static_cast<uint32_t>(fake.now_us / 1000);
    fake.now_us += fake.poll_cost_us;
    return milliseconds;
}

void sleep_fake(uint32_t milliseconds, void*)
{
    const uint64_t passed = static_cast<uint64_t>(milliseconds * 1000 * fake.sleep_fraction);
    fake.now_us += passed;
    fake.slept_us += passed;
    fake.sleeps++;
}

class PacingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = {0, 10, 1.0, 0, 0, 0};
        const pacing_clock_type clock = {read_fake, sleep_fake, nullptr};
        set_pacing_clock(&clock);
        set_pacing_enabled(true);
        reset_pacing();
    }
    void TearDown() override
    {
        set_pacing_clock(nullptr);
        reset_pacing();
    }
    static void at_millisecond(uint64_t ms) { fake.now_us = ms * 1000; }
    static uint64_t now_ms() { return fake.now_us / 1000; }
    // Runs one pacing call and returns the counter's reading when it ends.
    static uint32_t pace() { keepFrameDurationBelowLimit(33); return static_cast<uint32_t>(now_ms()); }
};

TEST_F(PacingTest, FirstTickAfterStartUpDoesNotWait)
{
    at_millisecond(5000000);
    pace();
    EXPECT_EQ(fake.sleeps, 0);
    EXPECT_LT(fake.now_us - 5000000ull * 1000, 1000u);
    EXPECT_EQ(pacing_reference_reading(), 5000000u);
}

// The reference is the reading at the start of the previous wait, not the end
// of it: a short tick after a wait is held only to that earlier reading + 33.
TEST_F(PacingTest, DeadlineCountsFromTheStartOfThePreviousWait)
{
    at_millisecond(1000);
    pace();                           // first tick: no wait, reference 1000
    at_millisecond(1010);             // a tick and frame of 10 ms
    EXPECT_EQ(pace(), 1033u);         // held to 1000 + 33
    EXPECT_EQ(pacing_reference_reading(), 1010u);
    at_millisecond(1038);             // 5 ms more work
    EXPECT_EQ(pace(), 1043u);         // 1010 + 33, not 1033 + 33 or 1038 + 33
    EXPECT_EQ(pacing_reference_reading(), 1038u);
}

TEST_F(PacingTest, LongTickDoesNotWait)
{
    at_millisecond(1000);
    pace();
    at_millisecond(1050);
    const int sleeps_before = fake.sleeps;
    EXPECT_EQ(pace(), 1050u);
    EXPECT_EQ(fake.sleeps, sleeps_before);
}

TEST_F(PacingTest, CounterWrapAroundIsAnUnsignedDifference)
{
    const uint64_t wrap = 1ull << 32;
    at_millisecond(wrap - 16);        // reads 0xFFFFFFF0
    pace();
    at_millisecond(wrap - 11);        // 5 ms later, still before the wrap
    EXPECT_EQ(pace(), 17u);           // 0xFFFFFFF0 + 33 wraps to 17
    at_millisecond(wrap + 100);       // reads 100; reference was 0xFFFFFFF5
    const int sleeps_before = fake.sleeps;
    EXPECT_EQ(pace(), 100u);          // 105 ms since: no wait
    EXPECT_EQ(fake.sleeps, sleeps_before);
}

// The wait sleeps for most of its length and polls only the last stretch,
// and it still ends on time when sleeps return early.
TEST_F(PacingTest, WaitSleepsInsteadOfSpinning)
{
    struct case_type {
        double sleep_fraction;
    };
    const case_type cases[] = {{1.0}, {0.5}, {0.0}};
    for (const case_type& c : cases) {
        SCOPED_TRACE(c.sleep_fraction);
        SetUp();
        fake.sleep_fraction = c.sleep_fraction;
        at_millisecond(2000);
        pace();
        at_millisecond(2001);
        fake.slept_us = 0;
        fake.readings = 0;
        EXPECT_EQ(pace(), 2033u);
        if (c.sleep_fraction == 1.0) {
            // 32 ms of waiting: at least 30 asleep, the rest polled.
            EXPECT_GE(fake.slept_us, 30000u);
            EXPECT_LT(fake.readings, 2 * 2000 / 10 + 10);
        }
    }
}

TEST_F(PacingTest, DisabledPacingNeverWaitsButKeepsTheReference)
{
    set_pacing_enabled(false);
    at_millisecond(1000);
    pace();
    at_millisecond(1001);
    EXPECT_EQ(pace(), 1001u);
    EXPECT_EQ(fake.sleeps, 0);
    EXPECT_EQ(pacing_reference_reading(), 1001u);
}

}  // namespace
