// Colouring by family: a view option that draws each swimbot in the colour of
// the founder line it descends from (through its pursued parents), the
// biggest living lines in colours of their own and the rest alike, with a
// legend. It changes only how swimbots are drawn; it is off at the start.
#pragma once

constexpr int FAMILY_COLORS = 8;
// The colour of every line beyond the biggest FAMILY_COLORS.
constexpr int OTHER_FAMILY_COLOR = 20;

void set_family_colouring(bool on);
bool family_colouring();
// Ranks the living lines by their living members; once a frame, before the
// swimbots are drawn. Nothing to rank while the colouring is off.
void rank_family_lines();
// The colour slot s is drawn in, or -1: the colouring off, or no lineage of s.
int family_color_of_slot(int s);
// The legend in the window's lower left corner, while the colouring is on.
void display_family_legend();
