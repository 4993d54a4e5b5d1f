// What the page's own controls around the canvas (web/controls.js) ask of
// the program: the time buttons and their label, the pond as a pool file to
// download, a pool file from the device to open, and a new pond that a link
// names by seed and criterion.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>

#include "control/control.h"
#include "control/keys.h"
#include "control/time_control.h"
#include "persistence/save_load.h"
#include "platform/web_host_storage.h"
#include "tools/sim_options.h"
#include "platform/web_pump.h"

namespace {

uint8_t pond_file[MAX_POOL_FILE_BYTES];
char speed_label[TIME_CONTROL_LABEL_SIZE];

}  // namespace

extern "C" {

// 0 pause or run, 1 slower, 2 faster: as the keys do.
EMSCRIPTEN_KEEPALIVE void web_time_command(int which) {
    static const uint16_t keys[] = {KEY_SPACE, KEY_COMMA, KEY_PERIOD};
    if (which < 0 || which > 2) return;
    web_pump_wake();
    press_host_key(keys[which]);
}

// The corner label's text ("paused", "x8", ...; empty at normal speed).
EMSCRIPTEN_KEEPALIVE const char* web_speed_label() {
    time_control_label(speed_label, sizeof speed_label);
    return speed_label;
}

EMSCRIPTEN_KEEPALIVE int web_pond_paused() { return pond_paused() ? 1 : 0; }

// Writes the running pond as a pool file, the bytes a save writes, into a
// buffer (web_pond_file_bytes); returns its size, 0 if it could not.
EMSCRIPTEN_KEEPALIVE int web_pond_file() {
    return static_cast<int>(save_pool_file_to_buffer(control_time(), pond_file, sizeof pond_file));
}

EMSCRIPTEN_KEEPALIVE const uint8_t* web_pond_file_bytes() { return pond_file; }

// More bytes than any pool file has: what the page reads of a picked file.
EMSCRIPTEN_KEEPALIVE int web_pool_file_limit() { return static_cast<int>(MAX_POOL_FILE_BYTES + 1); }

// Loads the pool file at path as the Load button does; 1 when it runs now.
EMSCRIPTEN_KEEPALIVE int web_open_pond(const char* path, const char* shown_name) {
    web_pump_wake();
    return open_pond_file(path, shown_name) == FileLoadingStatusOK ? 1 : 0;
}

// A new pond from seed (0 to 999, as tidemarl-sim --seed takes it) and the
// criterion named as tidemarl-sim --criterion names it ("" for the new
// pond's own); 0, and nothing done, when either is not one.
EMSCRIPTEN_KEEPALIVE int web_start_seeded_pond(int seed, const char* criterion) {
    if (seed < 0 || seed > 999 || criterion == nullptr) return 0;
    const Attraction_criterion chosen = criterion[0] == '\0' ? NO_ATTRACTION : criterion_from_name(criterion);
    if (criterion[0] != '\0' && chosen == NO_ATTRACTION) return 0;
    web_pump_wake();
    start_seeded_pond(static_cast<uint32_t>(seed) * 10u, chosen);
    web_storage_sync_if_changed();
    return 1;
}

}  // extern "C"
