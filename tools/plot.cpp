#include "tools/plot.h"

#include "control/control.h"
#include "display/show_stats.h"
#include "interface/interface.h"
#include "observation/stats.h"
#include "tools/png_output.h"

bool write_population_plot(window_type* window, const char* name)
{
    switch_title(0);
    switch_stats_screen(1);
    // The screen grows open over a few ticks' worth of animation steps; the
    // pond itself does not move meanwhile.
    for (int step = 0; step < 1000 && !get_interface()->stats_screen.showing_stats; step++) {
        compute_interface();
    }
    show_graphics(window);
    // The graph is drawn on ticks that saw the screen open; no tick ran since.
    display_statistics_graphics(get_statistics());
    return write_back_buffer_png(name);
}
