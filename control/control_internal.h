// State that the driver (control.cpp) and the input dispatch (input.cpp)
// share. Nothing outside the control module includes this, except tests.
#pragma once

#include <cstdint>

#include "persistence/file_status.h"
#include "swimbots/swimmer_record.h"

namespace control_state {

extern int32_t mouse_x;
extern int32_t mouse_y;
extern uint32_t Time;
// Set by a press that tried to grab a food bit or a wall end; never cleared
// on release (a later press that grabs a swimbot leaves them as they were).
extern bool grabbing_food;
extern bool grabbing_pond_obstacle;

}  // namespace control_state

// Held-button actions and drags; called by the press and release entry
// points at once and by the tick after the mouse state advances.
void compute_mouse_triggered_events();
void turn_off_all_interface_screens();
void process_file_choices();
// Loads a pool file into the pond, as load_pool_file_with_status, but a file
// that is there and cannot be read (no permission, a FIFO, a folder) is
// FileLoadingStatusCantRead, not "can't find".
FileLoadingStatus load_pool_file_telling_why(const char* name);
// What the fresh-start buttons do: the running pond is first saved to the
// folder's previous-pond file (when the program keeps its pond in the
// folder), and a failure to do so is said on the file screen.
void start_fresh_pond_keeping_the_old(SwimmerInitialization kind);

// The Pool screen's Bring Back: the previous pond into the window, the
// running one kept as the previous; a refusal is said on the screen.
void bring_back_the_previous_pond();

// One tick without the frame pacing (compute() is this and the pacing), so
// several ticks can share one frame's wait.
void compute_tick_without_pacing();
// What still runs while no tick does: the mouse, its commands, the screens'
// animations, the touch ring and the view. view_tracks false (a paused pond):
// the view only glides to rest and follows nothing, so a paused pond is still.
void compute_paused_step(bool view_tracks);
// The frame pacing of one tick, for turns that run more or fewer ticks.
void pace_frame();
