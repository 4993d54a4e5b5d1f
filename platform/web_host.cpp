// The web page's host: the canvas, the browser's mouse, keyboard, size and
// visibility events turned into the driver's calls, and the browser's
// animation loop as the event pump. It mirrors the desktop host; everything
// the program does is in the driver and the modules behind it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>

#include "control/control.h"
#include "control/keys.h"
#include "control/pacing.h"
#include "interface/about.h"
#include "interface/interface.h"
#include "platform/raster.h"
#include "platform/web_host_lock.h"
#include "platform/web_host_storage.h"
#include "platform/web_keys.h"
#include "platform/web_present.h"
#include "platform/web_pump.h"
#include "platform/window.h"

namespace {

constexpr const char* CANVAS = "#canvas";
// The folder of the in-memory file system kept in the browser's storage.
constexpr const char* POND_FOLDER = "/ponds";

char szAppName[40] = TIDEMARL_WINDOW_TITLE;

window_type host_window = {0, 0, nullptr, nullptr};
bool running = false;

}  // namespace

// Copies the 5-5-5 pixels through the colour table into the canvas.
EM_JS(void, web_present_js, (const uint16_t* pixels, int width, int height, const uint32_t* table), {
    var canvas = Module["canvas"];
    var screen = Module["tidemarlScreen"];
    if (!screen || screen.image.width != width || screen.image.height != height) {
        var context = canvas.getContext("2d", {alpha: false});
        var image = context.createImageData(width, height);
        screen = Module["tidemarlScreen"] = {context: context, image: image, words: new Uint32Array(image.data.buffer)};
    }
    var words = screen.words;
    var source = HEAPU16.subarray(pixels >> 1, (pixels >> 1) + width * height);
    var colours = HEAPU32.subarray(table >> 2, (table >> 2) + 32768);
    for (var i = 0; i < source.length; i++) words[i] = colours[source[i] & 0x7fff];
    screen.context.putImageData(screen.image, 0, 0);
});

// Page events the html5 API has no callback for: fingers, pen and mouse as
// pointers (web_host_input.js), no context menu over the canvas (the right
// button is the program's), and the page going away.
EM_JS(void, web_listen_js, (), {
    tidemarlInput.listen(Module["canvas"]);
    Module["canvas"].addEventListener("contextmenu", function(event) { event.preventDefault(); });
    window.addEventListener("pagehide", function() { Module["_web_page_hidden"](); });
});

// The page's controls around the canvas (web/controls.js) start with the
// pond; a guest tab says that its pond is not kept.
EM_JS(void, web_controls_start_js, (int holder), {
    tidemarlControls.start();
    if (!holder) tidemarlControls.say("Another tab holds this pond: what happens here is not kept. Close this tab to go on there.");
});

namespace {

void present(const uint16_t* pixels, int width, int height, void*) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    web_present_js(pixels, width, height, web_rgba_table());
}

// The canvas follows the page's size; its pixels are the screen's own (the
// page's pixels times devicePixelRatio, so it is sharp on a high-density
// screen), up to the largest back buffer.
void fit_canvas_to_page() {
    double css_width = 0.0, css_height = 0.0;
    emscripten_get_element_css_size(CANVAS, &css_width, &css_height);
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio >= 0.25 && ratio <= 8.0)) ratio = 1.0;
    int width = css_width > 0.0 ? static_cast<int>(css_width * ratio + 0.5) : 0;
    int height = css_height > 0.0 ? static_cast<int>(css_height * ratio + 0.5) : 0;
    if (width > RASTER_MAX_WIDTH) width = RASTER_MAX_WIDTH;
    if (height > RASTER_MAX_HEIGHT) height = RASTER_MAX_HEIGHT;
    // Setting a canvas's size clears it, even to the size it has.
    const bool changed = width != host_window.client_width || height != host_window.client_height;
    if (width > 0 && height > 0 && changed) emscripten_set_canvas_element_size(CANVAS, width, height);
    host_window.client_width = width;
    host_window.client_height = height;
    set_interface_pixel_ratio(static_cast<float>(ratio));
}

EM_BOOL key_down(int, const EmscriptenKeyboardEvent* event, void*) {
    // Browser shortcuts stay the browser's.
    if (event->ctrlKey || event->metaKey || event->altKey) return EM_FALSE;
    const uint16_t code = virtual_key_from_dom(event->key, event->code);
    if (code == 0) return EM_FALSE;
    web_pump_wake();
    press_host_key(code);
    web_storage_sync_if_changed();
    // Handled: the page must not scroll or open its help.
    return EM_TRUE;
}

// A resize redraws at once, without a tick, as an uncovered window does.
EM_BOOL page_resized(int, const EmscriptenUiEvent*, void*) {
    web_pump_wake();
    fit_canvas_to_page();
    resize_screen(&host_window);
    show_graphics(&host_window);
    return EM_FALSE;
}

void save_pond() {
    save_recovery_pond();
    web_storage_sync_if_changed();
}

// A hidden tab may be closed or discarded without another word, so hiding
// it runs the shut-down save.
EM_BOOL visibility_changed(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) save_pond();
    return EM_FALSE;
}

// The canvas's place in the page changes also without a resize of the
// window (full screen, another screen's pixel ratio).
bool canvas_size_changed() {
    const int width = host_window.client_width;
    const int height = host_window.client_height;
    fit_canvas_to_page();
    return host_window.client_width != width || host_window.client_height != height;
}

EM_BOOL turn(double, void*) {
    if (canvas_size_changed()) page_resized(0, nullptr, nullptr);
    web_pump_turn(&host_window, system_milliseconds());
    return EM_TRUE;
}

void start() {
    emscripten_set_window_title(szAppName);
    host_window = {0, 0, present, nullptr};
    fit_canvas_to_page();
    control_options_type options = default_control_options();
    // The pump keeps the pacing by skipping turns; a turn must never wait.
    options.pace_frames = false;
    initialize_with_options(&host_window, &options);
    resize_screen(&host_window);
    show_graphics(&host_window);
    running = true;

    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, key_down);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, page_resized);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibility_changed);
    web_listen_js();
    web_controls_start_js(web_pond_lock_held() ? 1 : 0);
    web_pump_reset();
    emscripten_request_animation_frame_loop(turn, nullptr);
}

}  // namespace

extern "C" {

// A pointer (mouse, finger or pen) at x, y in canvas pixels: 0 down, 1 moved,
// 2 up; button 0 is the left (and a finger), 1 the right.
EMSCRIPTEN_KEEPALIVE void web_pointer(int what, int button, int x, int y) {
    if (!running) return;
    web_pump_wake();
    if (what == 0) press_mouse_button(button, x, y);
    if (what == 1) move_mouse(x, y);
    if (what == 2) {
        release_mouse_button(button, x, y);
        // A release may have been the file screen's "OK" on a save.
        web_storage_sync_if_changed();
    }
}

// Wheel notches (positive zooms in) about the canvas pixel x, y: the mouse
// wheel's, and a pinch's (web_host_input.js).
EMSCRIPTEN_KEEPALIVE void web_zoom_notches(int notches, int x, int y) {
    if (!running) return;
    web_pump_wake();
    turn_mouse_wheel(notches, x, y);
}

EMSCRIPTEN_KEEPALIVE float web_zoom_factor() { return wheel_zoom_factor(); }

EMSCRIPTEN_KEEPALIVE void web_page_hidden() {
    if (!running) return;
    save_recovery_pond();
    web_storage_write_at_once();
}

// The pond's tick counter, for the page's tests and anyone curious.
EMSCRIPTEN_KEEPALIVE uint32_t web_pond_time() {
    return control_time();
}

}  // extern "C"

namespace {

void take_files() { web_storage_start(POND_FOLDER, start); }

}  // namespace

int main() {
    // The pond starts once the browser has said whether this tab holds it
    // and has handed over the kept files.
    web_pond_lock_take(take_files);
    return 0;
}
