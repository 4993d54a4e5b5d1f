// The statistics graph: the swimbot and food counts as a scrolling line graph
// inside the stats screen, with a drop shadow, tic marks, a vertical caption,
// a time axis and three live labels. Drawn in the interface frame.
#pragma once

#include "observation/stats.h"

// Draws the graph while the statistics record's `graphics` flag is set; called
// last in every frame.
void show_statistics();
// The drawing itself, from a copy of the record, placed in the stats screen.
void display_statistics_graphics(const statistics_type* record);

// The three labels as last drawn, for tests.
const char* get_stats_time_label();
const char* get_stats_swimmer_count_label();
const char* get_stats_food_count_label();
