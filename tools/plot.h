// tidemarl-sim --plot: the run's population and food graph, drawn by the
// statistics screen's own code in a frame with that screen open.
#pragma once

#include "platform/window.h"

// Opens the statistics screen, draws one frame with its graph and writes it
// as a PNG. Call after everything else the run does: it changes the interface
// and draws from the random stream as every frame does.
bool write_population_plot(window_type* window, const char* name);
