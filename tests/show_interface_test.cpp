// The drawing of the interface: panels, check marks, the file screen's
// messages, the title, the help pages and the statistics graph, read back
// from the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Wexo_Graphics/Wexo_buttons.h"
#include "Wexo_Graphics/Wexo_characters.h"
#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "display/show_help.h"
#include "display/show_interface.h"
#include "display/text_colors.h"
#include "support/pond_fixture.h"
#include "display/show_stats.h"
#include "interface/about.h"
#include "interface/interface.h"
#include "observation/stats.h"

namespace {

constexpr int W = 1000;
constexpr int H = 500;
constexpr int BACKGROUND = 27;

window_type the_window{W, H, nullptr, nullptr};

using pixel_set = std::set<std::pair<int, int>>;

int px(float fx) { return static_cast<int>(fx * W); }
int py(float fy) { return static_cast<int>(H - fy * H); }

uint16_t pixel(float fx, float fy)
{
    return get_back_buffer_pixels()[py(fy) * get_back_buffer_width() + px(fx)];
}

// Pixels of one colour inside a region of the interface frame.
pixel_set pixels_of(int color_index, float left, float bottom, float right, float top)
{
    pixel_set s;
    const uint16_t want = get_color_pixel(color_index);
    for (int y = py(top); y <= py(bottom) && y < H; y++) {
        for (int x = px(left); x <= px(right) && x < W; x++) {
            if (y >= 0 && x >= 0 && get_back_buffer_pixels()[y * W + x] == want) s.insert({x, y});
        }
    }
    return s;
}

void draw_frame()
{
    color(BACKGROUND);
    clear();
    show_interface();
}

void open_fully(void (*switch_screen)(int))
{
    switch_screen(1);
    for (int i = 0; i < 7; i++) compute_interface();
}

class ShowInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        the_window = {W, H, nullptr, nullptr};
        ginit(&the_window);
        Wexo_set_up_back_buffer(&the_window);
        resize_viewport(&the_window);
        initialize_interface();
        switch_title(0);
    }
};

TEST_F(ShowInterface, EachScreenIsARaisedPanelOfItsColourThatGrowsWhileOpening)
{
    struct case_type {
        void (*switch_screen)(int);
        int panel_color;
        float x, y;        // a plain spot of the open panel
        float corner_x, corner_y;  // near a corner: covered only once grown
    };
    const case_type cases[] = {
        {switch_file_screen, 19, 0.88f, 0.12f, 0.89f, 0.11f},
        {switch_stats_screen, 19, 0.88f, 0.12f, 0.11f, 0.11f},
        {switch_help_screen, 20, 0.84f, 0.11f, 0.16f, 0.89f},
        {switch_view_screen, 19, 0.78f, 0.12f, 0.21f, 0.89f},
        {switch_mate_screen, 19, 0.88f, 0.21f, 0.11f, 0.79f},
        {switch_message_screen, 19, 0.68f, 0.42f, 0.31f, 0.59f},
    };
    for (const case_type& c : cases) {
        initialize_interface();
        c.switch_screen(1);
        compute_interface();
        draw_frame();
        EXPECT_EQ(pixel(c.corner_x, c.corner_y), get_color_pixel(BACKGROUND)) << c.panel_color;
        for (int i = 0; i < 6; i++) compute_interface();
        draw_frame();
        EXPECT_EQ(pixel(c.x, c.y), get_color_pixel(c.panel_color));
        EXPECT_EQ(pixel(c.corner_x, c.corner_y), get_color_pixel(c.panel_color));
        c.switch_screen(0);
        draw_frame();
        EXPECT_EQ(pixel(c.x, c.y), get_color_pixel(BACKGROUND));
    }
}

TEST_F(ShowInterface, TheMessageScreenLiesOverEveryOtherScreen)
{
    open_fully(switch_help_screen);
    open_fully(switch_message_screen);
    draw_frame();
    EXPECT_EQ(pixel(0.65f, 0.45f), get_color_pixel(19));  // not the help panel's 20
    EXPECT_FALSE(pixels_of(PANEL_TEXT_COLOR, 0.3f, 0.5f, 0.7f, 0.58f).empty());  // its two lines
}

// The region where a box's check mark falls, and nothing else in its colour.
pixel_set check_mark_pixels(uint16_t box)
{
    const float l = Wexo_button_left(box);
    const float b = Wexo_button_bottom(box);
    return pixels_of(CHECK_MARK_COLOR, l, b, l + 0.05f, b + 0.048f);
}

TEST_F(ShowInterface, TheMateScreenTicksExactlyTheBoxOfTheCriterion)
{
    struct case_type {
        Attraction_criterion criterion;
        uint16_t box;
    };
    const case_type cases[] = {
        {SIMILAR_COLOR_ATTRACTION, 37}, {BIG_ATTRACTION, 39},   {HYPER_ATTRACTION, 40},
        {LONG_ATTRACTION, 41},          {STRAIGHT_ATTRACTION, 42}, {OPPOSITE_COLOR_ATTRACTION, 38},
        {SMALL_ATTRACTION, 43},         {STILL_ATTRACTION, 44}, {SHORT_ATTRACTION, 45},
        {CROOKED_ATTRACTION, 46},
    };
    open_fully(switch_mate_screen);
    for (const case_type& c : cases) {
        set_mate_attraction_setting_in_interface(c.criterion);
        draw_frame();
        for (uint16_t box = 37; box <= 46; box++) {
            EXPECT_EQ(!check_mark_pixels(box).empty(), box == c.box)
                << "criterion " << int(c.criterion) << " box " << box;
        }
    }
}

TEST_F(ShowInterface, AFileCheckMarkNeedsBothAnActionAndAFileNumber)
{
    struct case_type {
        FileAction action;
        int number;
        int box;  // -1: none
    };
    const case_type cases[] = {
        {FileActionSave, 1, 26}, {FileActionSave, 4, 29}, {FileActionLoad, 1, 30}, {FileActionLoad, 3, 32},
        {FileActionSave, 0, -1}, {FileActionLoad, -1, -1}, {FileActionNull, 2, -1}, {FileActionLoad, 5, -1},
    };
    open_fully(switch_file_screen);
    for (const case_type& c : cases) {
        set_interface_file_IO_action(c.action, c.number);
        draw_frame();
        for (int box = 26; box <= 33; box++) {
            EXPECT_EQ(!check_mark_pixels(static_cast<uint16_t>(box)).empty(), box == c.box)
                << int(c.action) << " " << c.number << " box " << box;
        }
    }
}

TEST_F(ShowInterface, EveryLoadingStatusShowsItsOwnMessageBesideOK)
{
    open_fully(switch_file_screen);
    const float x0 = Wexo_button_right(BUTTON_FILE_OK) + 0.02f;
    const float y0 = Wexo_button_bottom(BUTTON_FILE_OK);
    struct case_type {
        FileLoadingStatus status;
        const char* file;
        int32_t version;
        bool earlier;
        const char* kept_as;  // the recovery file refused at start-up
        bool message;
        const char* failure = nullptr;  // why the save at quit failed
    };
    const case_type cases[] = {
        {FileLoadingStatusNull, "pool_2.tdm", 3, false, nullptr, false},
        {FileLoadingStatusOK, "pool_2.tdm", 3, false, nullptr, false},
        {FileLoadingStatusCantFindFile, "pool_2.tdm", 3, false, nullptr, true},
        {FileLoadingStatusSaveFailed, "pool_2.tdm", 3, false, nullptr, true},
        // Another version: an earlier one, or none that ever was.
        {FileLoadingStatusWrongVersion, "pool_2.tdm", 2, true, nullptr, true},
        {FileLoadingStatusWrongVersion, "pool_2.tdm", 77, false, nullptr, true},
        // A damaged file is named.
        {FileLoadingStatusDamaged, "pool_2.tdm", 3, false, nullptr, true},
        {FileLoadingStatusDamaged, "pool_4.tdm", 3, false, nullptr, true},
        {FileLoadingStatusDamaged, "recent_pool_version_3.tdm", 3, false, "recent_pool_version_3.tdm.bad", true},
        {FileLoadingStatusWrongVersion, "recent_pool_version_3.tdm", 9, false, "recent_pool_version_3.tdm.bad",
         true},
        {FileLoadingStatusCantRead, "pool_2.tdm", 3, false, nullptr, true},
        {FileLoadingStatusCantRead, "recent_pool_version_3.tdm", 3, false, "recent_pool_version_3.tdm.bad", true},
        {FileLoadingStatusFolderInUse, "", 0, false, nullptr, true},
        {FileLoadingStatusFolderReadOnly, "", 0, false, nullptr, true},
        // What failed at quit, and under the frame where the pond can still go.
        {FileLoadingStatusQuitSaveFailed, "recent_pool_version_3.tdm", 0, false, nullptr, true,
         "No space left on device"},
    };
    std::set<pixel_set> messages;
    for (const case_type& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.status)) + " " + c.file);
        if (c.failure != nullptr) {
            set_interface_save_failure(c.file, c.failure);
        } else {
            set_interface_loading_subject(c.file, c.version, c.earlier, c.kept_as);
        }
        set_interface_file_loading_status(c.status);
        draw_frame();
        const pixel_set text = pixels_of(PANEL_TEXT_COLOR, x0, y0 - 0.06f, 0.89f, y0 + 0.06f);
        EXPECT_EQ(!text.empty(), c.message);
        // Where the refused recovery file is kept is said under the frame.
        const pixel_set kept = pixels_of(PANEL_TEXT_COLOR, Wexo_button_right(BUTTON_FILE_CANCEL), 0.11f, 0.89f,
                                         Wexo_button_top(BUTTON_FILE_CANCEL));
        EXPECT_EQ(!kept.empty(), c.kept_as != nullptr || c.failure != nullptr);
        if (c.message) messages.insert(text);
    }
    EXPECT_EQ(messages.size(), 13u);  // each its own text
}

TEST_F(ShowInterface, TheFileScreenShowsOnlyItsFramesWhileGrowing)
{
    switch_file_screen(1);
    set_interface_file_IO_action(FileActionSave, 2);
    for (int i = 0; i < 6; i++) compute_interface();
    draw_frame();
    // Sunken frames are drawn in 20 and 18 on the 19 panel; no text, no label.
    EXPECT_FALSE(pixels_of(20, 0.1f, 0.1f, 0.9f, 0.9f).empty());
    EXPECT_TRUE(pixels_of(0, 0.15f, 0.2f, 0.85f, 0.85f).empty());
    const auto primordial = [] {
        return pixels_of(PRIMORDIAL_POOL_COLOR, Wexo_button_left(BUTTON_PRIMORDIAL_POOL),
                         Wexo_button_bottom(BUTTON_PRIMORDIAL_POOL), Wexo_button_right(BUTTON_PRIMORDIAL_POOL),
                         Wexo_button_top(BUTTON_PRIMORDIAL_POOL));
    };
    EXPECT_TRUE(primordial().empty());
    compute_interface();
    draw_frame();
    EXPECT_FALSE(pixels_of(0, 0.15f, 0.2f, 0.85f, 0.85f).empty());  // the file names
    EXPECT_FALSE(primordial().empty());                              // "Primordial Pool"
    EXPECT_FALSE(check_mark_pixels(27).empty());
}

// Opened with I while the title shows, the help screen is not written over.
TEST_F(ShowInterface, TheTitleLiesBeneathOpenScreens)
{
    // Its "TIDEMARL" line, where the help panel will lie.
    const auto title_line = [] { return pixels_of(1, 0.16f, 0.755f, 0.35f, 0.80f); };
    switch_title(1);
    draw_frame();
    EXPECT_FALSE(title_line().empty());  // "TIDEMARL" on the pond
    open_fully(switch_help_screen);
    draw_frame();
    EXPECT_TRUE(title_line().empty());
    // Left of the panel the title's shadow still shows on the pond.
    EXPECT_FALSE(pixels_of(0, 0.12f, 0.79f, 0.15f, 0.83f).empty());
}

TEST_F(ShowInterface, AHeldArrowButtonStaysVisible)
{
    switch_microscope_screen(1);
    const vector_2D_type c = Wexo_button_center(BUTTON_MOVE_UP);
    ASSERT_EQ(compute_button_states(px(c.x), py(c.y), 2), BUTTON_MOVE_UP);
    draw_frame();
    // White, and shifted by only a small part of the button's size.
    const Wexo_button_type* b = Wexo_get_button(BUTTON_MOVE_UP);
    const float slack = 0.1f * b->width;
    EXPECT_FALSE(pixels_of(1, b->left - slack, b->bottom - slack, b->right, b->top).empty());
    EXPECT_TRUE(pixels_of(20, b->left - slack, b->bottom - slack, b->right, b->top).empty());
}

TEST_F(ShowInterface, EveryHelpPageFitsItsLinesAndNumbersItsSections)
{
    const character_type* font = get_Wexo_character_table();
    for (int page = 1; page <= NUMBER_OF_HELP_PAGES; page++) {
        int count = 0;
        const help_line_type* lines = get_help_page_lines(page, &count);
        ASSERT_NE(lines, nullptr);
        ASSERT_GT(count, 1) << page;
        int previous = 0;
        for (int i = 0; i < count; i++) {
            EXPECT_LE(std::strlen(lines[i].text), 49u) << page << ": " << lines[i].text;
            EXPECT_GT(lines[i].line, previous) << page;
            EXPECT_LE(lines[i].line, 15) << page;
            previous = lines[i].line;
            // Every character must be one the stroke font can draw.
            for (const char* p = lines[i].text; *p; p++) {
                const unsigned char c = static_cast<unsigned char>(*p);
                EXPECT_TRUE(c == ' ' || (c < 128 && font[c].num > 0)) << page << ": '" << *p << "' in " << lines[i].text;
            }
        }
        if (page == NUMBER_OF_HELP_PAGES) {
            EXPECT_EQ(count, 2);
            EXPECT_EQ(lines[0].line, 14);
            EXPECT_EQ(lines[1].line, 15);
            EXPECT_EQ(lines[0].color, PANEL_TEXT_COLOR);
            continue;
        }
        EXPECT_EQ(lines[0].line, page == 1 ? 3 : 2) << page;
        EXPECT_EQ(lines[0].color, PANEL_HEADING_COLOR) << page;
        const std::string heading = lines[0].text;
        const bool numbered = page >= 10 && page < NUMBER_OF_HELP_PAGES;
        EXPECT_EQ(heading.rfind(std::to_string(page) + " ", 0) == 0, numbered) << heading;
        for (int i = 1; i < count; i++) EXPECT_EQ(lines[i].color, PANEL_TEXT_COLOR) << page;
    }
    int count = 5;
    EXPECT_EQ(get_help_page_lines(0, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(get_help_page_lines(NUMBER_OF_HELP_PAGES + 1, &count), nullptr);
}

TEST_F(ShowInterface, HelpTextAppearsOnlyOnceTheScreenHasOpened)
{
    const auto text = [] { return pixels_of(0, 0.17f, 0.2f, 0.8f, 0.86f); };
    switch_help_screen(1);
    for (int i = 0; i < 6; i++) compute_interface();
    draw_frame();
    EXPECT_TRUE(text().empty());
    compute_interface();
    draw_frame();
    EXPECT_FALSE(text().empty());

    // The closing page: the counter at the top and two lines at the foot.
    for (int i = 1; i < NUMBER_OF_HELP_PAGES; i++) forward_help_screen();
    draw_frame();
    const float T = 0.9f;
    const auto line_y = [T](int n) { return T - 0.03f - 0.04f * static_cast<float>(n + 1); };
    EXPECT_FALSE(pixels_of(0, 0.17f, line_y(0) - 0.005f, 0.5f, line_y(0) + 0.03f).empty());
    EXPECT_TRUE(pixels_of(0, 0.17f, line_y(13) + 0.01f, 0.56f, line_y(1) + 0.03f).empty());
    EXPECT_TRUE(pixels_of(1, 0.17f, line_y(13) + 0.01f, 0.56f, line_y(1) + 0.03f).empty());
    EXPECT_FALSE(pixels_of(0, 0.17f, line_y(15) - 0.005f, 0.8f, line_y(14) + 0.03f).empty());
}

TEST_F(ShowInterface, TheWindowTitleNamesTheProgramAndFitsItsBuffer)
{
    EXPECT_STREQ(TIDEMARL_WINDOW_TITLE, "Tidemarl version 3 (tidemarl.org)");
    EXPECT_LE(sizeof(TIDEMARL_WINDOW_TITLE), 40u);
}

// Lengths of the runs of colour c along one pixel row or column.
std::vector<int> runs(int c, int x0, int y0, int dx, int dy, int steps)
{
    std::vector<int> found;
    int run = 0;
    const uint16_t want = get_color_pixel(c);
    for (int i = 0; i <= steps; i++) {
        const int x = x0 + i * dx;
        const int y = y0 + i * dy;
        const bool hit = x >= 0 && y >= 0 && x < W && y < H && get_back_buffer_pixels()[y * W + x] == want;
        if (hit) run++;
        if ((!hit || i == steps) && run > 0) {
            found.push_back(run);
            run = 0;
        }
    }
    return found;
}

using run_list = std::vector<int>;

// The colours and widths the drawing calls use: a panel's bevel (light above
// and right, dark below and left, a one-pixel shadow) and the check mark's
// brush widths, read across each stroke.
TEST_F(ShowInterface, PanelsAndCheckMarksUseTheirColoursAndWidths)
{
    // The interface's own frame, in which px and py count.
    pushmatrix();
    ortho2(0.0, double(H) / W, 0.0, 1.0);
    color(BACKGROUND);
    clear();
    show_panel(19, 0.2f, 0.2f, 0.8f, 0.8f);
    // Across the middle row, left to right; down the middle column.
    EXPECT_EQ(runs(18, 0, py(0.5f), 1, 0, W - 1), run_list({3})) << "the left edge";
    EXPECT_EQ(runs(20, 0, py(0.5f), 1, 0, W - 1), run_list({3})) << "the right edge";
    EXPECT_EQ(runs(16, 0, py(0.5f), 1, 0, W - 1), run_list({1})) << "the left shadow";
    EXPECT_EQ(runs(18, px(0.5f), 0, 0, 1, H - 1), run_list({3})) << "the bottom edge";
    EXPECT_EQ(runs(20, px(0.5f), 0, 0, 1, H - 1), run_list({3})) << "the top edge";
    EXPECT_EQ(runs(16, px(0.5f), 0, 0, 1, H - 1), run_list({1})) << "the bottom shadow";

    color(BACKGROUND);
    clear();
    color(5);
    const float x = 0.5f;
    const float y = 0.3f;
    const float s = 0.05f;
    const float t = s * W / H;  // the same in pixels up as s across
    draw_check_mark_scaled(x, y, s, t);
    // Each stroke across its middle: the rising ones are thickened sideways,
    // so a row crosses them at their width, the flat flick a column.
    EXPECT_EQ(runs(5, px(x) - 10, py(y + 0.5f * t), 1, 0, 80), run_list({4})) << "the heel";
    EXPECT_EQ(runs(5, px(x + s) - 10, py(y + 1.5f * t), 1, 0, 80), run_list({3})) << "the rise";
    EXPECT_EQ(runs(5, px(x - 0.5f * s) - 10, py(y + 0.75f * t), 1, 0, 20), run_list({2})) << "the lead-in";
    EXPECT_EQ(runs(5, px(x + 2.5f * s), py(y + 2.2f * t) - 10, 0, 1, 20), run_list({1})) << "the flick";
    popmatrix();
}

// A record with a rising swimbot count and a falling food count.
statistics_type graph_record(int counter, uint32_t time)
{
    statistics_type r{};
    r.counter = counter;
    r.time = time;
    for (int i = 0; i < STATS_NUM_SAMPLES; i++) {
        r.swimmer_count[i] = 200 + i / 2;
        r.food_count[i] = 1000 - i / 3;
    }
    return r;
}

class ShowStats : public ShowInterface {
protected:
    void draw_graph(const statistics_type& r)
    {
        color(BACKGROUND);
        clear();
        show_interface();
        display_statistics_graphics(&r);
    }
};

TEST_F(ShowStats, LinesNeedTwoSamplesAndFollowTheCounts)
{
    open_fully(switch_stats_screen);
    // The graph area below the labels, right of the Cancel button's white dot.
    const auto white = [] { return pixels_of(1, 0.27f, 0.12f, 0.9f, 0.75f); };
    const auto green = [] { return pixels_of(3, 0.27f, 0.12f, 0.9f, 0.75f); };
    for (int counter : {0, 1}) {
        draw_graph(graph_record(counter, 100));
        EXPECT_TRUE(white().empty()) << counter;
        EXPECT_TRUE(green().empty()) << counter;
    }
    draw_graph(graph_record(500, 50000));
    EXPECT_FALSE(white().empty());
    EXPECT_FALSE(green().empty());
    // 200 swimbots at the left edge stand at 0.14 of the height; nothing
    // is drawn right of sample 500 (x = 0.1 + 0.5 x 0.8).
    EXPECT_FALSE(pixels_of(1, 0.1f, 0.19f, 0.104f, 0.23f).empty());
    EXPECT_TRUE(pixels_of(1, 0.51f, 0.12f, 0.9f, 0.75f).empty());
    // The drop shadow to the lower left.
    EXPECT_EQ(pixel(0.06f, 0.3f), get_color_pixel(0));
    EXPECT_EQ(pixel(0.5f, 0.07f), get_color_pixel(0));
}

// The key beside each count is a dash two pixels thick in its line's colour;
// each tic line is a light line over a darker one.
TEST_F(ShowStats, KeysAndTicLinesUseTheirColoursAndWidths)
{
    open_fully(switch_stats_screen);
    draw_graph(graph_record(1, 100));  // no graph lines yet
    for (int line_color : {1, 3}) {
        const pixel_set key = pixels_of(line_color, 0.1f, 0.5f, 0.27f, 0.9f);
        ASSERT_FALSE(key.empty()) << line_color;
        std::set<int> rows;
        for (const auto& p : key) rows.insert(p.second);
        EXPECT_EQ(rows.size(), 2u) << line_color;
        EXPECT_EQ(*rows.rbegin() - *rows.begin(), 1) << line_color;
    }
    // Two tic lines (500 and 1000) across the graph's inside, each one row of
    // colour 17 with one of colour 20 two pixels under it.
    const auto rows_of = [](int c) {
        std::set<int> rows;
        for (const auto& p : pixels_of(c, 0.2f, 0.3f, 0.8f, 0.75f)) rows.insert(p.second);
        return std::vector<int>(rows.begin(), rows.end());
    };
    const std::vector<int> light = rows_of(17);
    ASSERT_EQ(light.size(), 2u);
    EXPECT_EQ(rows_of(20), std::vector<int>({light[0] + 2, light[1] + 2}));
}

TEST_F(ShowStats, LabelsShowTheNewestSampleAndSurviveABadCounter)
{
    open_fully(switch_stats_screen);
    draw_graph(graph_record(700, 150000));
    EXPECT_STREQ(get_stats_time_label(), "time 150000");
    EXPECT_STREQ(get_stats_swimmer_count_label(), "550 swimbots");
    EXPECT_STREQ(get_stats_food_count_label(), "767 food bits");

    draw_graph(graph_record(5000, 1));
    EXPECT_STREQ(get_stats_swimmer_count_label(), "699 swimbots");
    draw_graph(graph_record(-7, 1));
    EXPECT_STREQ(get_stats_swimmer_count_label(), "200 swimbots");
}

TEST_F(ShowStats, TheTimeAxisSpansTheLastHundredThousandTicks)
{
    open_fully(switch_stats_screen);
    // The screen spans 0.1..0.9 both ways: width and height 0.8.
    const float y = 0.1f - 0.03f * 0.8f;
    const auto axis = [y] { return pixels_of(19, 0.0f, y - 0.01f, 1.0f, y + 0.025f); };
    struct case_type {
        uint32_t time;
        const char* start;
        const char* end;
    };
    const case_type cases[] = {{50000, "0", "100000"}, {150000, "50000", "150000"}, {99999, "0", "100000"}};
    for (const case_type& c : cases) {
        draw_graph(graph_record(10, c.time));
        const pixel_set drawn = axis();

        color(BACKGROUND);
        clear();
        pushmatrix();
        ortho2(0.0, 0.5, 0.0, 1.0);  // the interface frame of a 2:1 window
        color(19);
        cmov2(0.1f, y);
        charstr(c.start);
        cmov2(0.1f + 0.3f * 0.8f, y);
        charstr("-- time --");
        cmov2(0.1f + 0.8f * 0.8f, y);
        charstr(c.end);
        popmatrix();
        EXPECT_FALSE(drawn.empty());
        EXPECT_EQ(drawn, axis()) << c.time;
    }
}

TEST_F(ShowStats, TheGraphIsDrawnOnlyWhileTheScreenShowsIt)
{
    initialize_statistics();
    compute_statistics(1);
    color(BACKGROUND);
    clear();
    show_statistics();
    EXPECT_EQ(pixel(0.06f, 0.3f), get_color_pixel(BACKGROUND));

    open_fully(switch_stats_screen);
    compute_statistics(1);
    show_statistics();
    EXPECT_EQ(pixel(0.06f, 0.3f), get_color_pixel(0));
}

// Relative luminance of a palette colour as the back buffer holds it (5 bits
// a channel, widened back to 8 the way the window shows it).
double relative_luminance(int color_index)
{
    const uint16_t p = get_color_pixel(color_index);
    const int channels[3] = {(p >> 10) & 31, (p >> 5) & 31, p & 31};
    double linear[3];
    for (int i = 0; i < 3; i++) {
        const double c = ((channels[i] << 3) | (channels[i] >> 2)) / 255.0;
        linear[i] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
}

double contrast(int a, int b)
{
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(ShowInterface, AnEmptyPondSaysSoBeneathTheScreens)
{
    const auto note = [] { return pixels_of(WATER_TEXT_COLOR, 0.12f, 0.45f, 0.9f, 0.6f); };
    empty_test_pond(LONG_ATTRACTION);
    draw_frame();
    EXPECT_FALSE(note().empty());
    open_fully(switch_file_screen);
    draw_frame();
    EXPECT_TRUE(pixels_of(WATER_TEXT_COLOR, 0.15f, 0.45f, 0.85f, 0.6f).empty()) << "the file screen covers it";
    switch_file_screen(0);
    place_test_swimmer(0, 0.0f, 0.0f, 60.0f);
    draw_frame();
    EXPECT_TRUE(note().empty());
    empty_test_pond(LONG_ATTRACTION);
}

TEST_F(ShowInterface, EveryTextStandsOutFromWhatItIsDrawnOn)
{
    struct pair_type {
        const char* what;
        int text, ground;
        double least;
    };
    constexpr double TEXT = 4.5;
    constexpr double HEADING = 3.0;  // headings and large labels
    std::vector<pair_type> pairs = {
        {"heading on a panel", PANEL_HEADING_COLOR, PANEL_COLOR, HEADING},
        {"heading on the help panel", PANEL_HEADING_COLOR, HELP_PANEL_COLOR, HEADING},
        {"text and messages on a panel", PANEL_TEXT_COLOR, PANEL_COLOR, TEXT},
        {"help text", PANEL_TEXT_COLOR, HELP_PANEL_COLOR, TEXT},
        {"button label", BUTTON_LABEL_COLOR, BUTTON_COLOR, TEXT},
        {"button label under the cursor", BUTTON_LABEL_COLOR, 19, TEXT},
        {"title and empty-pond note", WATER_TEXT_COLOR, WATER_COLOR, TEXT},
        {"TIDEMARL", 1, WATER_COLOR, TEXT},
        {"time label", TIME_LABEL_COLOR, TIME_LABEL_PLATE, TEXT},
        {"graph caption and axis", GRAPH_AXIS_COLOR, GRAPH_SHADOW_COLOR, TEXT},
        {"graph tics and time", GRAPH_TIC_COLOR, PANEL_COLOR, TEXT},
        {"Primordial Pool", PRIMORDIAL_POOL_COLOR, PANEL_COLOR, HEADING},
        {"Frankenstein Zoo", FRANKENSTEIN_ZOO_COLOR, PANEL_COLOR, HEADING},
        {"Humanoids!", HUMANOIDS_COLOR, PANEL_COLOR, HEADING},
        {"check mark", CHECK_MARK_COLOR, PANEL_COLOR, HEADING},
    };
    for (int k = 0; k < 6; k++) {
        pairs.push_back({"mini-drama label", MINI_DRAMA_LABEL_COLORS[k], DARK_BUTTON_COLOR, TEXT});
        pairs.push_back({"BIODIVERSITY letter", TITLE_LETTER_COLORS[k], WATER_COLOR, TEXT});
    }
    for (const pair_type& p : pairs) {
        EXPECT_GE(contrast(p.text, p.ground), p.least) << p.what << ": " << p.text << " on " << p.ground;
    }
    // The buttons as laid out carry those colours.
    EXPECT_GE(contrast(Wexo_get_button(BUTTON_POOL)->font_color_index, BUTTON_COLOR), TEXT);
    EXPECT_GE(contrast(Wexo_get_button(BUTTON_MOST_LOVED)->font_color_index, DARK_BUTTON_COLOR), TEXT);
}

}  // namespace
