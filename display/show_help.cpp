/*
 * Keeps the help pages as compiled-in text and draws the one the help screen is turned to. The
 * pages are written as a heading and a list of body strings; the first request for a page turns
 * them all into tables of positioned, coloured lines, which stay unchanged afterwards.
 * get_help_page_lines hands out one row of those tables, and show_help_text draws the page counter
 * and then that row over a panel drawn elsewhere. Callers count pages from 1, while the tables
 * here are indexed from 0. The tables and their flag are shared state with no locking, so the
 * first request must not run on two threads at once.
 */
#include "display/show_help.h"

#include <cstdio>

#include "Wexo_Graphics/Wexo_graphics_library.h"
#include "control/control.h"
#include "display/text_colors.h"
#include "interface/about.h"

namespace {

constexpr int MAX_BODY_LINES = 13;
// Page 21 gives the number of previous ponds kept, page 26 the size past
// which the desktop's lineage drops dead lines.
static_assert(PREVIOUS_PONDS_KEPT == 5);
// 16ll << 20 is 16 * 1048576 = 16777216 bytes, the "16 MB" in the text of page 26. Changing either
// constant stops the build here until the page's wording and the assertion are brought into step.
static_assert(LINEAGE_WORKING_FILE_PRUNE_BYTES == 16ll << 20);
// Both colours are the shared panel colours, so the help text follows any change made to the other
// panels.
constexpr int HEADING_COLOR = PANEL_HEADING_COLOR;
constexpr int TEXT_COLOR = PANEL_TEXT_COLOR;

// A page as written: its heading (none on the closing page) and its body,
// one string per line position; "" is a blank line.
struct help_page_text_type {
    // Null here does more than leave out the heading: lay_out_pages takes it as the sign to set
    // the body at the foot of the screen.
    const char* heading;
    // Slots that a page does not fill are null, and the first null ends the page. A page with all
    // 13 strings, such as "Energy", has no null at its end, so a loop over the body must also stop
    // at MAX_BODY_LINES. A blank line has to be written as "", since a null would cut off the
    // rest.
    const char* body[MAX_BODY_LINES];
};

// The order here is the page order: entry p is shown as page p + 1. From the tenth page on the
// heading carries its page number as plain text, so inserting or moving a page means renumbering
// the headings after it, and the assertions' comment above as well. Too many entries for
// NUMBER_OF_HELP_PAGES do not compile, while too few leave empty pages at the end. Apart from the
// two asserted values, the figures in the text are not tied to any constant in this file and must
// be edited by hand when the pond's rules change.
const help_page_text_type help_pages[NUMBER_OF_HELP_PAGES] = {
    {"Tidemarl (version 3)",
     {"made by the Tidemarl project",
      "an artificial-life pond to watch and explore",
      "more at " TIDEMARL_WEB_ADDRESS,
      "",
      "In less than an hour, hundreds of swimbots",
      "compete for food and for mates in this pond.",
      "Watch how their sexual preferences steer",
      "evolution: bodies and swimming styles change",
      "from one generation to the next, shaped by",
      "the need to eat and by the taste of mates."}},
    {"How to use Tidemarl",
     {"1. Start a primordial pool from the Pool menu",
      "   (or press P).",
      "2. Pick what makes a mate attractive from the",
      "   Love menu, then press OK.",
      "3. Explore mate choice with the microscope",
      "   controls at the lower right.",
      "4. Go away for a while: leave it running.",
      "5. Come back and see what has evolved.",
      "6. Save the pool in one of the four files",
      "   from the Pool menu.",
      "Keys: Space pause, . faster, , slower,",
      "? every key, F1 or I help, Page Up/Down pages,",
      "P pool, S stats, L apply Love, Esc close all."}},
    {"Background",
     {"The ideas behind Tidemarl come from two",
      "fields: evolutionary biology, where sexual",
      "selection has been studied since the 1800s,",
      "and artificial life, which grows lifelike",
      "behaviour in computers from simple rules.",
      "",
      "Any good book on animal behaviour, mate",
      "choice or evolution explains them well.",
      "Notes on how this program works, and on",
      "the ideas it is built on, are published at",
      TIDEMARL_WEB_ADDRESS "."}},
    {"Beauty versus Efficiency",
     {"A peacock's tail is beautiful and costly: it",
      "is heavy, it slows the bird down and it makes",
      "it easy for predators to spot. It persists",
      "because peahens prefer it.",
      "",
      "Natural selection favours what helps a body",
      "survive, sexual selection what mates find",
      "attractive. The two often pull in",
      "different directions, and in Tidemarl you",
      "can watch them pull: swimbots must eat to",
      "live, but only mates decide who breeds."}},
    {"Swimbots",
     {"Swimbots are simple swimming machines that",
      "evolve. Nobody designs how they swim: their",
      "bodies and strokes come from their genes,",
      "and the genes that work are passed on.",
      "",
      "A swimbot has two goals in life:",
      "  food, to keep its energy up, and",
      "  sex, to pass its genes on.",
      "",
      "When its energy runs low it hunts for food,",
      "when it is fed it looks for a mate."}},
    {"Darwinian Fitness",
     {"When a swimbot reaches the mate it wants and",
      "their genitals touch, an offspring is born",
      "that inherits a mix of both parents' genes,",
      "with a few random mutations.",
      "",
      "Fitness here means reproductive success:",
      "leaving many offspring. A swimbot can get",
      "there by swimming well, so that it reaches",
      "food and mates quickly, or by being",
      "attractive, so that many others court it."}},
    {"Energy",
     {"The pond holds a fixed budget of 70000 units",
      "of energy, shared by the water, the food bits",
      "and the swimbots.",
      "",
      "Free energy in the water buds into food bits",
      "of 50 units each, and eating one gives a",
      "swimbot those 50 units. Every stroke costs",
      "energy, which goes back to the water and",
      "grows more food.",
      "",
      "Hunger drives the search for food. Swimbots",
      "that swim efficiently stay fed longer, spend",
      "more time courting, and mate more often."}},
    {"Bodies",
     {"A swimbot's body is 2 to 10 parts joined end",
      "to end: each part hangs from another and",
      "swings about the end it hangs from.",
      "",
      "The genes set each part's colour (red,",
      "orange, yellow, green, blue or violet), its",
      "length, its thickness and its resting angle.",
      "",
      "One part is special: it has a genital at one",
      "end and a mouth at the other. The next page",
      "shows how to spot them."}},
    {"Recognizing Genitals and Mouths",
     {"Zoom in close on a grown swimbot.",
      "",
      "A courting swimbot shows a short, thick black",
      "line from its genital, pointing where it",
      "wants to go. While it pursues a chosen mate,",
      "a white dot, its love button, sits at the",
      "tip of that line.",
      "",
      "A hungry swimbot shows a thin black line from",
      "its mouth instead. While it pursues a food",
      "bit, a green dot sits at the tip."}},
    {"10 Brains (barely)",
     {"A swimbot's mind has four states:",
      "  looking for a mate,",
      "  pursuing a mate,",
      "  looking for a food bit,",
      "  pursuing a food bit.",
      "",
      "Every 50 ticks it looks around and picks a",
      "target: the nearest food bit it can see, or",
      "the most attractive swimbot in view. Then it",
      "steers toward it, or wanders when it sees",
      "nothing. Swimbots only react: they never",
      "learn anything during their lives."}},
    {"11 Motion",
     {"Each part swings back and forth about the",
      "end of the part it hangs from, driven by a",
      "sine wave. The genes set the wave's",
      "frequency and, for every part, its",
      "amplitude and its phase.",
      "",
      "Small changes in these numbers give very",
      "different gaits: wriggling, rowing,",
      "flapping, spinning. The space of swimming",
      "styles is enormous, and evolution explores",
      "it one generation at a time."}},
    {"12 The Physics of Swimming",
     {"As a part sweeps through the water, the",
      "water pushes back. All these pushes together",
      "give the body linear momentum (it moves) and",
      "angular momentum (it turns).",
      "",
      "A broad stroke across a part's length pushes",
      "hardest, sliding along its length does",
      "little. The forces of different parts can",
      "cancel each other out, so a body whose parts",
      "work together swims best and spends its",
      "energy on getting somewhere."}},
    {"13 Perception",
     {"A swimbot sees all around itself, in a full",
      "circle, up to 300 units away (the pond is",
      "8000 across). The wall blocks its sight.",
      "",
      "It can tell the direction of food bits and",
      "of other swimbots, and it can sense the",
      "qualities that make a mate attractive: its",
      "colours, its size, its length, how much it",
      "moves and how straight or crooked it is."}},
    {"14 Turning",
     {"To turn toward a goal, a swimbot changes its",
      "strokes. The direction of the goal, to the",
      "left or right of its heading, modulates each",
      "part's sine-wave amplitude and phase, by",
      "amounts that its genes set.",
      "",
      "Some swimbots turn neatly, others circle or",
      "overshoot. Good turners reach food and mates",
      "first, so turning evolves too."}},
    {"15 Mate Choice",
     {"A courting swimbot takes a snapshot of the",
      "swimbots in view, ranks them by the pond's",
      "criterion of beauty and pursues the best.",
      "When its genital reaches that mate's, an",
      "offspring is born. No consent is needed:",
      "the pursued one may be after someone else.",
      "",
      "You choose the criterion in the Love menu",
      "and may change it at any time: every",
      "pursuit then starts over under the new",
      "taste."}},
    {"16 Attraction",
     {"The Love menu offers ten criteria, in pairs:",
      "  Similar color: much of its own main colour",
      "  Opposite color: much of the opposite one",
      "  Big / Small: a heavy or a light body",
      "  Hyper / Still: moves a lot or very little",
      "  Long / Short: a long or a short reach",
      "  Straight: parts lined up in a row",
      "  Crooked: parts spread every way",
      "",
      "A new pool starts with Long in force. Tick a",
      "criterion, then press OK. The L key applies",
      "what is ticked on the Love screen, which",
      "shows the criterion in force when it opens."}},
    {"17 Reproduction",
     {"Each mating makes one offspring, born",
      "between its parents. Each parent gives it",
      "half of its energy, and both pause a moment.",
      "",
      "A newborn is tiny and white. It grows to",
      "full size over its first 1000 ticks and",
      "takes on its colours as it grows. A swimbot",
      "lives at most 40000 ticks.",
      "",
      "What look like twins come from two quick",
      "matings, one right after the other."}},
    {"18 The Microscope",
     {"The controls at the lower right move the",
      "view: the arrows pan, plus zooms in, minus",
      "out, and so do the arrow, plus and minus",
      "keys. Drag empty water to pull the view.",
      "Esc closes every screen and hides these",
      "controls: press Esc again to bring them back.",
      "",
      "The View button offers more: follow the",
      "selected swimbot, follow the activity, show",
      "the whole pool or a global view, or look for",
      "a mini-drama: the most loved, the best",
      "lover, the biggest eater, mutual love, a",
      "love triangle or a competition for food."}},
    {"19 The Great Wall",
     {"The grey wall with a circle at each end",
      "blocks swimming, sight and food: nothing",
      "passes through it, and nobody sees past it.",
      "",
      "Drag either circle with the mouse to move",
      "that end of the wall. Use it to split the",
      "pond and keep two populations apart: even",
      "under the same criterion they may evolve",
      "in different directions."}},
    {"20 Breeding",
     {"You can lend a hand. Press on a swimbot, on",
      "its middle or anywhere on its body, to pick",
      "it up and drag it somewhere else. It stays",
      "selected, and the microscope can follow it.",
      "Food bits drag the same way.",
      "",
      "A swimbot picked up brings the Swimbot button",
      "into the menu row: it opens a screen of that",
      "swimbot's body, its life so far and its genes.",
      "",
      "Bring isolated groups together, or feed a",
      "struggling one. But you cannot make two",
      "swimbots mate: that is for them to decide."}},
    {"21 The Frankenstein Zoo and Humanoids!",
     {"Besides a primordial pool of random",
      "swimbots, the Pool menu can start two",
      "hand-made populations:",
      "Frankenstein Zoo: thirteen designed",
      "creatures, among them an eel, a tree, a",
      "starfish and a sting ray, mixed at random.",
      "Humanoids! Every swimbot is built from one",
      "humanoid body plan.",
      "Watch how quickly evolution remodels them.",
      "",
      "Starting fresh replaces the pond in the window,",
      "but first keeps it as previous_pool_N.tdm (the",
      "newest 5 stay), so a misclick loses nothing."}},
    {"22 Saving and Loading Pool Files",
     {"The Pool menu saves the whole pond to one of",
      "four files, pool_1.tdm to pool_4.tdm, in the",
      "folder Tidemarl runs in, and loads it back:",
      "tick a file, then press OK.",
      "",
      "Keep copies of the pool files you care",
      "about: saving to a file replaces its pond.",
      "",
      "When you quit, the pond is saved to",
      "recent_pool_version_3.tdm and loaded again",
      "at the next start, so it goes on where you",
      "left it."}},
    {"23 Acknowledgements",
     {"Thanks to everyone who studies how animals",
      "choose their mates and shares what they",
      "learn, to the testers who watched countless",
      "swimbots swim, and to all who sent ideas,",
      "bug reports and saved pools of their own.",
      "",
      "Your ideas are welcome at",
      TIDEMARL_WEB_ADDRESS "."}},
    {"24 Pause and Speed",
     {"The space bar pauses the pond and starts it",
      "again. While it is paused nothing lives on,",
      "but every screen works: look around, zoom,",
      "read the graphs, save or load.",
      "",
      "The period key runs faster, the comma key",
      "slower: half speed, normal, 2, 4, 8, 16 and",
      "32 ticks a frame, then as fast as the",
      "machine allows. A small label in the upper",
      "right corner tells you when the pond is",
      "paused or runs at another speed. Every",
      "start is at normal speed."}},
    {"25 The Statistics Graph",
     {"The Stats menu (or the S key) shows how many",
      "swimbots (white line) and food bits (green",
      "line) the pond has held, one point every 100",
      "ticks, over the last 100000 ticks.",
      "",
      "Swimbots and food trade energy: when the",
      "swimbots boom, food runs short and they",
      "starve, then food grows back. A population",
      "that evolves to swim better holds more",
      "swimbots on the same energy."}},
    {"26 Lineage",
     {"Every swimbot has a lasting id, never reused.",
      "Its Swimbot screen names its parents (pursuer",
      "first), its generation and how many of its",
      "descendants live, with a row of its ancestors",
      "drawn from their genes: click a living one to",
      "select it. The F key colours every swimbot by",
      "its founder line, with a legend of the biggest.",
      "Each saved pond keeps its lineage beside it, as",
      "pool_1.tdm.sqlite for pool_1.tdm. One that does",
      "not match its pool file is refused, and the pond",
      "loads as founders. Past 16 MB, dead lines go.",
      "tidemarl-sim: --lineage, --lineage-prune,",
      "--lineage-stats, --phylogeny, --from-lineage."}},
    {nullptr,
     {"Tidemarl version 3, by the Tidemarl project",
      "Enjoy the pond! " TIDEMARL_WEB_ADDRESS}},
};

// Heading plus body, with the line positions laid out once.
help_line_type page_lines[NUMBER_OF_HELP_PAGES][MAX_BODY_LINES + 1];
// How many entries of each page_lines row are filled. Blank lines are not stored, so this can be
// smaller than the number of line positions the page takes up.
int page_line_count[NUMBER_OF_HELP_PAGES];
// Goes from false to true once and is never reset, because the source text is constant and one
// layout serves for good.
bool pages_laid_out = false;

void lay_out_pages()
{
    for (int p = 0; p < NUMBER_OF_HELP_PAGES; p++) {
        const help_page_text_type& page = help_pages[p];
        int n = 0;
        // Left unset here because both branches below give it a value: the position of the first
        // body line.
        int line;
        if (page.heading) {
            line = (p == 0) ? 3 : 2;  // the opening page's heading sits one lower
            page_lines[p][n++] = {line, HEADING_COLOR, page.heading};
            line++;
        } else {
            line = HELP_LAST_LINE - 1;  // the closing credits sit at the foot
        }
        // The bound is tested before the string, so a full page never reads body[13], which lies
        // outside the array. line advances in the loop header so that it also moves on when a
        // blank line is skipped.
        for (int b = 0; b < MAX_BODY_LINES && page.body[b]; b++, line++) {
            // Nothing is stored for a blank line; the gap survives because the next stored line
            // carries a position one further down.
            if (page.body[b][0] == '\0') continue;
            page_lines[p][n++] = {line, TEXT_COLOR, page.body[b]};
        }
        // Includes the heading, so it can reach MAX_BODY_LINES + 1, the length of a row.
        page_line_count[p] = n;
    }
    // Set only after all pages are filled, so the flag never stands for a half-built table.
    pages_laid_out = true;
}

float line_y(float top, int n) { return top - 0.03f - 0.04f * static_cast<float>(n + 1); }

}  // namespace

// The result points into the static table: the caller must not free it, and it stays valid while
// the program runs. count is written on every path, so it must not be null.
const help_line_type* get_help_page_lines(int page, int* count)
{
    // The layout is made on the first call, whatever page is asked for, and later calls only read
    // it.
    if (!pages_laid_out) lay_out_pages();
    // Rejects 0 and negative numbers as well as numbers past the last page, before page - 1 is
    // used as an index.
    if (page < 1 || page > NUMBER_OF_HELP_PAGES) {
        *count = 0;
        // The count of 0 goes with the null, so a caller that loops up to the count, as
        // show_help_text does, never touches the pointer.
        return nullptr;
    }
    *count = page_line_count[page - 1];
    // Page 1 is row 0, the same shift as for the count above.
    return page_lines[page - 1];
}

// The counter and the page's lines both start from this value, which keeps them flush with one
// another; a caller that needs the text's left end gets the same one.
float help_text_left(const help_screen_type& s) { return s.left + 0.05f; }

// Draws text only. The panel has to be painted before this runs, as display_interface_graphics
// does, or its fill would cover the lines.
void show_help_text(const interface_type* the_interface)
{
    const help_screen_type& s = the_interface->help_screen;
    if (!s.opening_animation_complete) return;
    const float L = s.left;
    const float T = s.top;

    // Line width, character size and colour stay in force in the graphics library between calls,
    // so they are set here instead of relying on what was drawn before.
    linewidth(1);
    char_size(0.015);
    color(TEXT_COLOR);
    // Large enough for a two-digit page number and its terminator; snprintf cuts anything longer
    // instead of writing past the end.
    char number[8];
    const float y0 = line_y(T, 0);
    // The counter's words keep their spacing beside the text, at any size.
    const float x0 = help_text_left(s);
    // The counter is drawn in four pieces, each with its own position, so the words stay put when
    // the page goes from one digit to two.
    cmov2(x0, y0);
    charstr("page");
    // %2d pads a single digit with a space, so page 9 still takes two characters and lines up with
    // page 10.
    std::snprintf(number, sizeof number, "%2d", s.page);
    // Each later piece is placed relative to x0 by its distance in the default layout: "page"
    // starts 0.05 from the panel's left edge, the number is laid out at 0.11, "of" at 0.15 and the
    // total at 0.2.
    cmov2(text_frame_x(x0, L + 0.11f), y0);
    charstr(number);
    cmov2(text_frame_x(x0, L + 0.15f), y0);
    charstr("of");
    std::snprintf(number, sizeof number, "%2d", NUMBER_OF_HELP_PAGES);
    cmov2(text_frame_x(x0, L + 0.2f), y0);
    charstr(number);

    int count = 0;
    // A page number out of range gives a count of 0, so only the counter is drawn then.
    const help_line_type* lines = get_help_page_lines(s.page, &count);
    for (int i = 0; i < count; i++) {
        // Set for each line, because a page mixes the heading's colour with the body's.
        color(lines[i].color);
        // The height comes from the stored position and not from i, since i skips the blank lines.
        cmov2(help_text_left(s), line_y(T, lines[i].line));
        charstr(lines[i].text);
    }
}
