// The help and file screens on narrow windows (a phone's page) and at the
// desktop's sizes: every text lies inside its panel, no label runs into
// another or into a check box, and text keeps a legible size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "comforts/plate.h"
#include "display/show_help.h"
#include "display/show_interface.h"
#include "interface/interface.h"

namespace {

// Capitals at least this many of the page's pixels tall.
constexpr float LEGIBLE_CAPITAL_HEIGHT = 7.0f;

// One parameterised run. SetUp multiplies the page-pixel sizes by the ratio, so 390x700 at 3
// becomes a window of 1170x2100 pixels.
struct size_case {
    const char* name;
    float ratio;          // device pixels per page pixel
    int width, height;    // the first size, in page pixels
    // SetUp tests only later_width, so a zero there skips the resize whatever the height says.
    int later_width, later_height;  // a resize after it (page pixels), 0: none
    bool narrow;
};

const size_case cases[] = {
    {"phone 390x700 at 3", 3.0f, 390, 700, 0, 0, true},
    {"small phone 360x560 at 2", 2.0f, 360, 560, 0, 0, true},
    {"phone 412x780 at 2.625", 2.625f, 412, 780, 0, 0, true},
    {"desktop 600x500", 1.0f, 600, 500, 0, 0, false},
    {"desktop maximised", 1.0f, 600, 500, 1920, 1080, false},
};

// SetUp refills this one object for each case and passes its address to the graphics calls, so it
// lives at file scope and not on a test's stack.
window_type the_window{600, 500, nullptr, nullptr};

struct box_type {
    std::string what;
    float left, bottom, right, top;  // window pixels, y up
};

// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x =
// 100 and another starting at 100 pass.
bool overlap(const box_type& a, const box_type& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// A text's box from its left end and baseline, in window pixels.
box_type text_box(const char* text, float x, float y, int width, int height)
{
    // The scale applies to the plate's descent and capital height only. The width from
    // text_width_in_pixels is used as it comes, since scaling it here would count the scale twice.
    const float s = get_text_scale();
    const float left = x * static_cast<float>(width);
    const float base = y * static_cast<float>(height);
    return {text, left, base - PLATE_DESCENT * s, left + static_cast<float>(text_width_in_pixels(text)),
            base + PLATE_CAPITAL_HEIGHT * s};
}

// Button edges are fractions of the window, so multiplying by its width and height puts them in
// the same pixels as text_box and the two kinds can be compared.
box_type button_box(uint16_t b, int width, int height)
{
    return {"button " + std::to_string(b), Wexo_button_left(b) * static_cast<float>(width),
            Wexo_button_bottom(b) * static_cast<float>(height), Wexo_button_right(b) * static_cast<float>(width),
            Wexo_button_top(b) * static_cast<float>(height)};
}

// The panel's edges arrive as window fractions while the box is already in pixels. Touching an
// edge counts as inside, and the four checks are non-fatal, so a box that sticks out on two sides
// reports both.
void expect_inside(const box_type& b, float left, float bottom, float right, float top, int width, int height)
{
    EXPECT_GE(b.left, left * static_cast<float>(width)) << b.what;
    EXPECT_LE(b.right, right * static_cast<float>(width)) << b.what;
    EXPECT_GE(b.bottom, bottom * static_cast<float>(height)) << b.what;
    EXPECT_LE(b.top, top * static_cast<float>(height)) << b.what;
}

class NarrowLayout : public ::testing::TestWithParam<size_case> {
protected:
    int width = 0;
    int height = 0;

    void SetUp() override
    {
        const size_case& c = GetParam();
        // The ratio is set before the interface is initialized and told of its size, so the layout
        // is worked out with this case's ratio and not the previous one's.
        set_interface_pixel_ratio(c.ratio);
        // The cast drops fractions: 412x780 at 2.625 is 1081.5x2047.5 and becomes 1081x2047.
        width = static_cast<int>(static_cast<float>(c.width) * c.ratio);
        height = static_cast<int>(static_cast<float>(c.height) * c.ratio);
        the_window = {width, height, nullptr, nullptr};
        ginit(&the_window);
        Wexo_set_up_back_buffer(&the_window);
        resize_viewport(&the_window);
        initialize_interface();
        notify_interface_size_change();
        // The second size repeats the back buffer, viewport and notification steps but neither
        // ginit nor initialize_interface, so the layout has to follow a resize of an interface
        // already set up. The tests then measure against the new width and height.
        if (c.later_width > 0) {
            width = static_cast<int>(static_cast<float>(c.later_width) * c.ratio);
            height = static_cast<int>(static_cast<float>(c.later_height) * c.ratio);
            the_window = {width, height, nullptr, nullptr};
            Wexo_set_up_back_buffer(&the_window);
            resize_viewport(&the_window);
            notify_interface_size_change();
        }
    }
    // The ratio is kept outside the fixture, so it is put back to 1 for whatever test runs next.
    void TearDown() override { set_interface_pixel_ratio(1.0f); }

    // Opening takes several ticks, and positions are read only once it has ended. The limit of 40
    // ticks turns a screen that never finishes opening into a failure instead of an endless loop.
    void open_fully(void (*open)(int))
    {
        open(1);
        for (int i = 0; i < 40 && interface_screen_opening(); i++) compute_interface();
        ASSERT_FALSE(interface_screen_opening());
    }
};

TEST_P(NarrowLayout, TakesTheNarrowLayoutOnlyWhenNarrowAndKeepsTextLegible)
{
    EXPECT_EQ(interface_narrow(), GetParam().narrow);
    // Dividing by the ratio turns device pixels back into page pixels, the unit of the legibility
    // limit. At a ratio of 3 the capitals therefore need at least 21 device pixels.
    EXPECT_GE(PLATE_CAPITAL_HEIGHT * interface_text_scale() / GetParam().ratio, LEGIBLE_CAPITAL_HEIGHT);
}

TEST_P(NarrowLayout, EveryHelpLineLiesInsideItsPanel)
{
    open_fully(switch_help_screen);
    const help_screen_type& s = get_interface()->help_screen;
    for (int page = 1; page <= NUMBER_OF_HELP_PAGES; page++) {
        int count = 0;
        const help_line_type* lines = get_help_page_lines(page, &count);
        for (int i = 0; i < count; i++) {
            // Only the right edge is checked here, so s.top merely fills the baseline argument and
            // every line can share it.
            const box_type b = text_box(lines[i].text, help_text_left(s), s.top, width, height);
            EXPECT_LE(b.right, s.right * static_cast<float>(width)) << "page " << page << ": " << b.what;
        }
    }
    for (uint16_t b : {BUTTON_HELP_CANCEL, BUTTON_LAST_PAGE, BUTTON_NEXT_PAGE, BUTTON_VIEW_INTRO}) {
        expect_inside(button_box(b, width, height), s.left, s.bottom, s.right, s.top, width, height);
    }
}

TEST_P(NarrowLayout, FileScreenLabelsAndCheckBoxesStayApartInsideThePanel)
{
    // Set before the screen opens, because BUTTON_BRING_BACK is among the boxes measured below.
    set_interface_previous_pond(true);
    open_fully(switch_file_screen);
    const file_screen_type& s = get_interface()->file_screen;
    file_screen_label_type labels[FILE_SCREEN_LABELS];
    file_screen_labels(s, labels);
    std::vector<box_type> boxes;
    for (const file_screen_label_type& l : labels) boxes.push_back(text_box(l.text, l.x, l.y, width, height));
    // The loop relies on the button numbers from BUTTON_SAVE_FILE_1 to BUTTON_FILE_OK being
    // consecutive. A button numbered between them is checked too, while one outside the run has to
    // be added by hand, as BUTTON_BRING_BACK is.
    for (uint16_t b = BUTTON_SAVE_FILE_1; b <= BUTTON_FILE_OK; b++) boxes.push_back(button_box(b, width, height));
    boxes.push_back(button_box(BUTTON_BRING_BACK, width, height));
    for (size_t i = 0; i < boxes.size(); i++) {
        expect_inside(boxes[i], s.left, s.bottom, s.right, s.top, width, height);
        // Starting at i + 1 compares each pair once and never a box with itself, which would
        // always overlap.
        for (size_t j = i + 1; j < boxes.size(); j++) {
            EXPECT_FALSE(overlap(boxes[i], boxes[j])) << boxes[i].what << " and " << boxes[j].what << " " << boxes[i].left << "," << boxes[i].bottom << "," << boxes[i].right << "," << boxes[i].top << " " << boxes[j].left << "," << boxes[j].bottom << "," << boxes[j].right << "," << boxes[j].top;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, NarrowLayout, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<size_case>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite. "phone 412x780 at 2.625" becomes
                             // "phone_412x780_at_2_625", so two case names must not differ in
                             // punctuation alone.
                             std::string n = info.param.name;
                             for (char& ch : n) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return n;
                         });

}  // namespace
