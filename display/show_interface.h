// Drawing of the interface screens: raised panels, sunken frames, check
// marks, wavy labels, the pool file screen's messages and the title. Reads the
// interface record and never changes it.
#pragma once

#include "interface/interface.h"

// The open screens and the title, in their stacking order.
void display_interface_graphics(const interface_type* the_interface);

// A label the file screen draws: its left end and baseline (interface frame).
struct file_screen_label_type {
    float x, y;
    int color;
    const char* text;
};
// The headings, then the save column's file names 1..4, then the load column's.
constexpr int FILE_SCREEN_LABELS = 11;
void file_screen_labels(const file_screen_type& s, file_screen_label_type* out);

void display_title(const interface_type* the_interface);
void display_file_screen(const interface_type* the_interface);
void display_view_screen(const interface_type* the_interface);
void display_mate_screen(const interface_type* the_interface);
void display_message_screen(const interface_type* the_interface);
void display_stats_screen(const interface_type* the_interface);
void display_help_screen(const interface_type* the_interface);
void display_swimbot_screen(const interface_type* the_interface);
// Said on the pond, beneath every screen, once every swimbot has died.
void display_empty_pond_message();

void show_panel(int panel_color, float left, float bottom, float right, float top);
void show_panel_inset(float left, float bottom, float right, float top);
void draw_check_mark(float x, float y, float size);
// The same with its own sizes along x and y (frame units).
void draw_check_mark_scaled(float x, float y, float size_x, float size_y);
