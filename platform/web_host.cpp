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
#include "platform/raster.h"
#include "platform/web_host_storage.h"
#include "platform/web_keys.h"
#include "platform/web_present.h"
#include "platform/web_pump.h"
#include "platform/window.h"

namespace {

constexpr const char* CANVAS = "#canvas";
// The folder of the in-memory file system kept in the browser's storage.
constexpr const char* POND_FOLDER = "/ponds";
constexpr unsigned short DOM_LEFT_BUTTON = 0;
constexpr unsigned short DOM_RIGHT_BUTTON = 2;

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

// Window pixels from a position in the page: the canvas's own pixels, also
// where the page shows it scaled.
EM_JS(void, web_canvas_point_js, (double client_x, double client_y, int* point), {
    var canvas = Module["canvas"];
    var box = canvas.getBoundingClientRect();
    var x = box.width > 0 ? (client_x - box.left) * canvas.width / box.width : 0;
    var y = box.height > 0 ? (client_y - box.top) * canvas.height / box.height : 0;
    HEAP32[point >> 2] = Math.max(-2147483648, Math.min(2147483647, Math.floor(x)));
    HEAP32[(point >> 2) + 1] = Math.max(-2147483648, Math.min(2147483647, Math.floor(y)));
});

// Page events the html5 API has no callback for: no context menu over the
// canvas (the right button is the program's), and the page going away.
EM_JS(void, web_listen_js, (), {
    Module["canvas"].addEventListener("contextmenu", function(event) { event.preventDefault(); });
    window.addEventListener("pagehide", function() { Module["_web_page_hidden"](); });
});

namespace {

void present(const uint16_t* pixels, int width, int height, void*) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    web_present_js(pixels, width, height, web_rgba_table());
}

// The canvas follows the page's size; its pixels are the page's pixels, up
// to the largest back buffer.
void fit_canvas_to_page() {
    double css_width = 0.0, css_height = 0.0;
    emscripten_get_element_css_size(CANVAS, &css_width, &css_height);
    int width = css_width > 0.0 ? static_cast<int>(css_width) : 0;
    int height = css_height > 0.0 ? static_cast<int>(css_height) : 0;
    if (width > RASTER_MAX_WIDTH) width = RASTER_MAX_WIDTH;
    if (height > RASTER_MAX_HEIGHT) height = RASTER_MAX_HEIGHT;
    if (width > 0 && height > 0) emscripten_set_canvas_element_size(CANVAS, width, height);
    host_window.client_width = width;
    host_window.client_height = height;
}

void canvas_point(const EmscriptenMouseEvent* event, int* x, int* y) {
    int point[2] = {0, 0};
    web_canvas_point_js(static_cast<double>(event->clientX), static_cast<double>(event->clientY), point);
    *x = point[0];
    *y = point[1];
}

int button_number(unsigned short dom_button) {
    return dom_button == DOM_LEFT_BUTTON ? 0 : 1;
}

bool handles_button(unsigned short dom_button) {
    return dom_button == DOM_LEFT_BUTTON || dom_button == DOM_RIGHT_BUTTON;
}

// A left or right button going down or up, handed on with its canvas point.
EM_BOOL mouse_button(const EmscriptenMouseEvent* event, void (*handle)(int, int, int)) {
    if (!handles_button(event->button)) return EM_FALSE;
    web_pump_wake();
    int x, y;
    canvas_point(event, &x, &y);
    handle(button_number(event->button), x, y);
    return EM_TRUE;
}

EM_BOOL mouse_down(int, const EmscriptenMouseEvent* event, void*) {
    return mouse_button(event, press_mouse_button);
}

EM_BOOL mouse_up(int, const EmscriptenMouseEvent* event, void*) {
    if (!mouse_button(event, release_mouse_button)) return EM_FALSE;
    // A release may have been the file screen's "OK" on a save.
    web_storage_sync_if_changed();
    return EM_TRUE;
}

// Motion and releases are taken from the whole document, so a drag that
// leaves the canvas goes on, as the desktop's captured mouse does.
EM_BOOL mouse_move(int, const EmscriptenMouseEvent* event, void*) {
    web_pump_wake();
    int x, y;
    canvas_point(event, &x, &y);
    move_mouse(x, y);
    return EM_FALSE;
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

EM_BOOL turn(double, void*) {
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

    emscripten_set_mousedown_callback(CANVAS, nullptr, EM_FALSE, mouse_down);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, mouse_up);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, mouse_move);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, key_down);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, page_resized);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibility_changed);
    web_listen_js();
    web_pump_reset();
    emscripten_request_animation_frame_loop(turn, nullptr);
}

}  // namespace

extern "C" {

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

int main() {
    // The pond starts once the browser has handed over the kept files.
    web_storage_start(POND_FOLDER, start);
    return 0;
}
