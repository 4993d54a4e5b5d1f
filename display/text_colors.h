// The colours that text is drawn in, by what it is and what it lies on, so
// that every text stands out from its ground: at least 4.5:1 in contrast,
// 3:1 for headings and large labels (relative luminance of the palette).
#pragma once

// Grounds.
constexpr int WATER_COLOR = 27;         // the pond
constexpr int PANEL_COLOR = 19;         // the screens' panels
constexpr int HELP_PANEL_COLOR = 20;    // the help screen's lighter panel
constexpr int BUTTON_COLOR = 18;        // a plain button, 19 under the cursor
constexpr int DARK_BUTTON_COLOR = 15;   // the mini-drama buttons
constexpr int GRAPH_SHADOW_COLOR = 0;   // the band beside and below the graph
constexpr int TIME_LABEL_PLATE = 28;    // the plate of the paused / speed label

// Texts.
constexpr int PANEL_HEADING_COLOR = 28;  // headings on either panel
constexpr int PANEL_TEXT_COLOR = 0;      // body text and messages on the panels
constexpr int BUTTON_LABEL_COLOR = 0;
constexpr int WATER_TEXT_COLOR = 21;     // the title's lines and the empty-pond note
constexpr int TIME_LABEL_COLOR = 21;
constexpr int GRAPH_AXIS_COLOR = 19;     // caption and axis on the graph's shadow
constexpr int GRAPH_TIC_COLOR = 15;      // tic labels on the panel
// The mini-drama buttons' labels, light enough on their dark buttons.
constexpr int MINI_DRAMA_LABEL_COLORS[6] = {37, 9, 10, 11, 32, 31};
// The start-fresh labels: large labels on the panel.
constexpr int PRIMORDIAL_POOL_COLOR = 28;
constexpr int FRANKENSTEIN_ZOO_COLOR = 15;
constexpr int HUMANOIDS_COLOR = 25;
// The title's BIODIVERSITY, letter by letter, on the water.
constexpr int TITLE_LETTER_COLORS[6] = {37, 7, 40, 35, 5, 32};
// Check marks on the panels.
constexpr int CHECK_MARK_COLOR = 0;
