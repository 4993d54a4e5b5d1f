// The list of every key and mouse action, over the pond, drawn from the
// dispatch's own key table ("?" shows and hides it).
#pragma once

void toggle_key_overlay();
void hide_key_overlay();
bool key_overlay_shown();
// Draws the list centred in the window, in two columns sized to the text.
void show_key_overlay();
