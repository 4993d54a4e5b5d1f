// The stroke font: its table, its metrics as drawn, and the text calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "Wexo_Graphics/Wexo_characters.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "Wexo_Graphics/Wexo_math_tools.h"

namespace {

using pixel_set = std::set<std::pair<int, int>>;

constexpr int W = 512;
constexpr int H = 64;
constexpr int INK = 1;
const char DEFINED[] = "!'()+,-./0123456789:=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_abcdefghijklmnopqrstuvwxyz";

window_type the_window{W, H, nullptr, nullptr};

// World units equal to pixels, y downwards (the aspect of 8 keeps it exact).
void set_up() {
    ginit(&the_window);
    set_text_scale(1.0f);
    Wexo_set_up_back_buffer(&the_window);
    resize_viewport(&the_window);
    while (get_current_view_level() > 0) popmatrix();
    ortho2(0, H, H, 0);
    linewidth(0);
    char_size(10);
    color(0);
    clear();
    color(INK);
}

pixel_set inked() {
    pixel_set s;
    const uint16_t* p = get_back_buffer_pixels();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (p[y * W + x] == get_color_pixel(INK)) s.insert({x, y});
    return s;
}

// Pixels of a string drawn with its baseline's left end at (x, y), relative to that point.
pixel_set render(const char* text, int x = 20, int y = 30) {
    set_up();
    cmov2(x, y);
    charstr(text);
    pixel_set s;
    for (const auto& [px, py] : inked()) s.insert({px - x, py - y});
    return s;
}

pixel_set shifted(const pixel_set& s, int dx, int dy) {
    pixel_set out;
    for (const auto& [x, y] : s) out.insert({x + dx, y + dy});
    return out;
}

pixel_set joined(const pixel_set& a, const pixel_set& b) {
    pixel_set out = a;
    out.insert(b.begin(), b.end());
    return out;
}

TEST(FontTable, AdvancesAndUndefinedCodes) {
    set_up();
    const character_type* font = get_Wexo_character_table();
    const std::pair<int, const char*> advances[] = {
        {0, "+"},          {2, "="},        {5, "',.i"},
        {6, ":_fjlr"},     {7, "(bchpqty"}, {8, " 1dgnosvz"},
        {9, "/aekux"},     {10, ")-LP@"},   {11, "mw"},
        {12, "!023456789?ABCDEFGHIKNORSTUVWXYZ^"}, {13, "J"}, {15, "MQ"},
    };
    std::set<int> listed;
    for (const auto& [k, chars] : advances)
        for (const char* c = chars; *c; ++c) {
            EXPECT_EQ(font[(int)*c].k, k) << *c;
            listed.insert(*c);
        }
    for (int c = 0; c < MAX_CHARACTERS; ++c) {
        const bool defined = c != ' ' && c != 0 && std::strchr(DEFINED, c) != nullptr;
        EXPECT_EQ(font[c].num > 0, defined) << c;
        if (!listed.count(c)) {
            EXPECT_EQ(font[c].k, 12) << c;
            EXPECT_EQ(font[c].num, 0) << c;
        }
        EXPECT_LE(font[c].num, MAX_CHARACTER_STEPS);
        for (int i = 0; i < MAX_CHARACTER_STEPS; ++i) {
            EXPECT_GE(font[c].x[i], -3) << c;
            EXPECT_LE(font[c].x[i], 10) << c;
            EXPECT_GE(font[c].y[i], -14) << c;
            EXPECT_LE(font[c].y[i], 7) << c;
        }
    }
}

TEST(FontTable, GivenGlyphsStrokeByStroke) {
    set_up();
    struct stroke {
        int d, x, y;
    };
    const std::pair<char, std::vector<stroke>> given[] = {
        {'A', {{0, 0, 0}, {1, 4, -9}, {1, 8, 1}, {0, 2, -4}, {1, 6, -4}}},
        {'0', {{0, 0, -2}, {1, 0, -7}, {1, 2, -9}, {1, 7, -9}, {1, 9, -7}, {1, 9, -2}, {1, 7, 0}, {1, 2, 0}, {1, 0, -2}}},
        {'^', {{0, 0, -2}, {1, 0, -7}, {1, 2, -9}, {1, 6, -9}, {1, 8, -7}, {1, 8, -2}, {1, 6, 0}, {1, 2, 0}, {1, 0, -2},
               {0, 6, -6}, {1, 3, -6}, {1, 3, -3}, {1, 7, -3}}},
    };
    const character_type* font = get_Wexo_character_table();
    for (const auto& [c, strokes] : given) {
        const character_type& g = font[(int)c];
        ASSERT_EQ(g.num, (int)strokes.size()) << c;
        for (size_t i = 0; i < strokes.size(); ++i) {
            EXPECT_EQ(g.d[i] != 0, strokes[i].d != 0) << c << i;
            EXPECT_EQ(g.x[i], strokes[i].x) << c << i;
            EXPECT_EQ(g.y[i], strokes[i].y) << c << i;
        }
    }
}

// What a reader sees: heights and depths of the drawn glyphs, glyphs kept
// inside their advance, and no two glyphs alike.
TEST(FontGlyphs, DrawnMetricsAndDistinctShapes) {
    const character_type* font = (set_up(), get_Wexo_character_table());
    const std::string ascenders = "bdfhklt", descenders = "gjpqy";
    std::set<pixel_set> shapes;
    for (const char* c = DEFINED; *c; ++c) {
        const char text[2] = {*c, 0};
        const pixel_set s = render(text);
        ASSERT_FALSE(s.empty()) << *c;
        EXPECT_TRUE(shapes.insert(s).second) << *c << " looks like another glyph";
        int top = 99, bottom = -99, left = 99, right = -99;
        for (const auto& [x, y] : s) {
            top = std::min(top, y), bottom = std::max(bottom, y);
            left = std::min(left, x), right = std::max(right, x);
        }
        if (*c != '+' && *c != '=' && *c != '_') {  // these are meant to overlap or join
            EXPECT_GE(left, 0) << *c;
            EXPECT_LT(right, font[(int)*c].k - 1) << *c << " touches the next glyph";
        }
        if ((*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '^') {
            EXPECT_EQ(top, -9) << *c;
            EXPECT_GE(bottom, 0) << *c;
            EXPECT_LE(bottom, 3) << *c;
        } else if (*c >= 'a' && *c <= 'z') {
            if (ascenders.find(*c) != std::string::npos || *c == 'i' || *c == 'j') {
                EXPECT_LE(top, -8) << *c;
                EXPECT_GE(top, -12) << *c;
            } else {
                EXPECT_GE(top, -7) << *c;
                EXPECT_LE(top, -6) << *c;
            }
            if (descenders.find(*c) != std::string::npos) {
                EXPECT_GE(bottom, 4) << *c;
                EXPECT_LE(bottom, 7) << *c;
            } else {
                EXPECT_EQ(bottom, 0) << *c;
            }
        }
    }
    for (const char* c : {"(", ")"}) {
        int top = 0, bottom = 0;
        for (const auto& p : render(c)) top = std::min(top, p.second), bottom = std::max(bottom, p.second);
        EXPECT_EQ(top, -14) << c;
        EXPECT_GE(bottom, 3) << c;
    }
    // Underscores join into one rule.
    const pixel_set rule = render("___");
    EXPECT_EQ(rule.size(), 18u);
    EXPECT_EQ(rule.begin()->second, rule.rbegin()->second);
}

TEST(Text, PenAdvancesGlyphByGlyph) {
    const pixel_set a = render("A", 100);
    EXPECT_EQ(render("AA", 100), joined(a, shifted(a, 12, 0)));
    EXPECT_EQ(render("il"), joined(render("i"), shifted(render("l"), 5, 0)));
    EXPECT_EQ(render("ilA"), joined(render("il"), shifted(a, 11, 0)));
    EXPECT_EQ(render("#A"), shifted(a, 12, 0));  // no strokes, 12 wide
    EXPECT_EQ(render(" A"), shifted(a, 8, 0));
    EXPECT_EQ(render("+A"), joined(render("+"), a));  // drawn over each other
    EXPECT_EQ(render("=A"), joined(render("="), shifted(a, 2, 0)));
    EXPECT_TRUE(render("").empty());
    EXPECT_TRUE(render("#$%&*;<>[]").empty());
    EXPECT_TRUE(render("\x80\xff").empty());  // outside the table
}

TEST(Text, FixedSizeOnePixelStrokesFromTheStartPoint) {
    const pixel_set plain = render("Pool");
    set_up();
    linewidth(3);
    char_size(0.05);
    cmov2(20, 30);
    charstr("Pool");
    EXPECT_EQ(shifted(inked(), -20, -30), plain);
    // A second string without a new start point lands on the first.
    charstr("Pool");
    EXPECT_EQ(shifted(inked(), -20, -30), plain);
    // The start point is truncated like every other world point.
    set_up();
    cmov2(20.9, 30.9);
    charstr("Pool");
    EXPECT_EQ(shifted(inked(), -20, -30), plain);
    // Under a zoomed mapping the text keeps its pixel size.
    set_up();
    ortho2(0, 16, 16, 0);
    cmov2(5, 7.5);
    charstr("Pool");
    EXPECT_EQ(shifted(inked(), -20, -30), plain);
}

// A frequency that puts the next wavy glyph drawn at (x, y) on a given entry
// of the sine table.
float frequency_for_entry(int entry, int x, int y) {
    const uint32_t phase = (uint32_t)x * 6u + (get_wave_clock() + 1) + (uint32_t)y * 5u;
    return (float)((entry + 0.5) * 0.062831852 / phase);
}

TEST(WavyText, GlyphsRideTheWave) {
    const pixel_set a = render("A");
    struct wave_case {
        int entry;
        float amplitude;
        int dx, dy;
    };
    // Entry 25 is about 1 and entry 55 about -0.31: offsets truncate toward zero.
    const wave_case cases[] = {{0, 5, 0, 0}, {25, 5.5f, 2, 5}, {55, 5, 0, -1}, {75, 5.5f, -2, -5}};
    for (const wave_case& c : cases) {
        set_up();
        Wexo_initialize_math_tools();
        cmov2(20, 30);
        const uint32_t clock = get_wave_clock();
        wavy_charstr("A", c.amplitude, frequency_for_entry(c.entry, 20, 30));
        EXPECT_EQ(get_wave_clock(), clock + 1);
        EXPECT_EQ(shifted(inked(), -20, -30), shifted(a, c.dx, c.dy)) << c.entry;
    }
    // The offsets do not add up along a string: each glyph starts at the
    // plain advance and takes the wave at its own pen position.
    set_up();
    cmov2(20, 30);
    const float frequency = frequency_for_entry(25, 20, 30);
    const uint32_t clock = get_wave_clock();
    wavy_charstr("AA", 5.5f, frequency);
    const double s = Wexo_fast_sine((float)((uint32_t)(32 * 6 + clock + 2 + 30 * 5)) * frequency);
    const pixel_set second = shifted(a, 12 + (int)(s * 5.5f * 0.5), (int)(s * 5.5f));
    EXPECT_EQ(shifted(inked(), -20, -30), joined(shifted(a, 2, 5), second));
}

// Bounding box of a pixel set: {left, top, right, bottom}, inclusive.
struct box_type {
    int left, top, right, bottom;
};

box_type box_of(const pixel_set& s) {
    box_type b = {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const auto& [x, y] : s) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

pixel_set render_scaled(const char* text, float scale) {
    set_up();
    set_text_scale(scale);
    cmov2(20, 40);
    charstr(text);
    pixel_set out = shifted(inked(), -20, -40);
    set_text_scale(1.0f);
    return out;
}

// Text grows with the scale: glyph boxes, advances and stroke width; at 1 it
// is the font's own pixels.
TEST(ScaledText, GlyphsAdvancesAndStrokesGrow) {
    EXPECT_EQ(render_scaled("Biggest", 1.0f), render("Biggest"));
    const box_type one = box_of(render_scaled("Hg", 1.0f));
    const box_type two = box_of(render_scaled("Hg", 2.0f));
    const box_type small = box_of(render_scaled("Hg", 0.5f));
    // Cap height above and descender below the baseline scale alike.
    EXPECT_NEAR(two.top, 2 * one.top, 2);
    EXPECT_NEAR(two.bottom, 2 * one.bottom, 2);
    EXPECT_NEAR(small.top, one.top / 2, 1);
    EXPECT_GT(small.bottom, 0) << "the tail of g still shows below the baseline";

    struct advance_case {
        const char* text;
        float scale;
        int width;
    };
    const advance_case advances[] = {{"AA", 1.0f, 24}, {"AA", 2.0f, 48}, {"AA", 0.5f, 12}, {"il", 3.0f, 33}};
    for (const advance_case& c : advances) {
        set_text_scale(c.scale);
        EXPECT_EQ(text_width_in_pixels(c.text), c.width) << c.text << " at " << c.scale;
    }
    // A long line does not pile up rounding: its second half starts where
    // the advances of the first half say.
    const pixel_set line = render_scaled("iiiiiiiiiiA", 1.3f);
    const pixel_set a = render_scaled("A", 1.3f);
    set_text_scale(1.3f);
    const int at = text_width_in_pixels("iiiiiiiiii");
    set_text_scale(1.0f);
    for (const auto& p : shifted(a, at, 0)) EXPECT_TRUE(line.count(p)) << p.first << "," << p.second;

    // Large text has strokes wider than one pixel: the "l" stem of 9 design
    // pixels shows as a band.
    const box_type stem = box_of(render_scaled("l", 4.0f));
    EXPECT_GE(stem.right - stem.left + 1, 3);
}

TEST(ScaledText, ScalesFromOutsideAreHeldToTheRange) {
    struct scale_case {
        float given;
        float kept;
    };
    const scale_case cases[] = {{0.0f, 1.0f}, {-2.0f, 1.0f}, {std::nanf(""), 1.0f}, {1e30f, MAX_TEXT_SCALE},
                                {0.01f, MIN_TEXT_SCALE}, {2.5f, 2.5f}};
    for (const scale_case& c : cases) {
        set_text_scale(c.given);
        EXPECT_EQ(get_text_scale(), c.kept) << c.given;
    }
    // Text at the largest scale near the buffer's edge stays inside it.
    set_up();
    set_text_scale(MAX_TEXT_SCALE);
    cmov2(W - 30, H - 2);
    charstr("Wg");
    set_text_scale(1.0f);
    EXPECT_FALSE(inked().empty());
}

}  // namespace
