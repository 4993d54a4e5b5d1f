#include "platform/sdl_host.h"

#include <cassert>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "control/control.h"
#include "control/keys.h"
#include "control/time_control.h"
#include "interface/about.h"
#include "platform/window.h"
#include "tools/png_output.h"

namespace {

constexpr int FIRST_X = 100;
constexpr int FIRST_Y = 100;
constexpr int FIRST_OUTER_WIDTH = 600;
constexpr int FIRST_OUTER_HEIGHT = 500;
// How long the first placement waits for the window manager's frame.
constexpr uint32_t FRAME_WAIT_MILLISECONDS = 250;

char szAppName[40] = TIDEMARL_WINDOW_TITLE;

SDL_Window* sdl_window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int texture_width = 0;
int texture_height = 0;
// Without a real graphics processor the pixels go straight into the window's
// own surface, converted once through a table, instead of through a texture
// and the software renderer's second conversion.
bool present_to_surface = false;
constexpr int COLOURS = 1 << 15;
uint32_t surface_colour[COLOURS];
uint32_t surface_colour_format = SDL_PIXELFORMAT_UNKNOWN;
window_type host_window = {0, 0, nullptr, nullptr};

// The streaming texture follows the back buffer's size; it is remade only
// when that size changes, never per frame.
bool ensure_texture(int width, int height) {
    if (texture != nullptr && texture_width == width && texture_height == height) return true;
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB555, SDL_TEXTUREACCESS_STREAMING, width, height);
    texture_width = texture != nullptr ? width : 0;
    texture_height = texture != nullptr ? height : 0;
    return texture != nullptr;
}

// A 5-bit channel spread over 8 bits, as SDL widens a 5-5-5 texture.
uint8_t widen(uint32_t five_bits) { return static_cast<uint8_t>((five_bits << 3) | (five_bits >> 2)); }

void fill_surface_colours(const SDL_PixelFormat* format) {
    if (surface_colour_format == format->format) return;
    for (int i = 0; i < COLOURS; ++i) {
        surface_colour[i] = SDL_MapRGB(format, widen((i >> 10) & 31u), widen((i >> 5) & 31u), widen(i & 31u));
    }
    surface_colour_format = format->format;
}

void present_on_surface(const uint16_t* pixels, int width, int height) {
    SDL_Surface* surface = SDL_GetWindowSurface(sdl_window);
    if (surface == nullptr) return;
    const int columns = width < surface->w ? width : surface->w;
    const int rows = height < surface->h ? height : surface->h;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (surface->format->BytesPerPixel == 4) {
        fill_surface_colours(surface->format);
        for (int y = 0; y < rows; ++y) {
            uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
            const uint16_t* in = pixels + y * width;
            for (int x = 0; x < columns; ++x) out[x] = surface_colour[in[x] & (COLOURS - 1)];
        }
    } else {
        SDL_ConvertPixels(columns, rows, SDL_PIXELFORMAT_RGB555, pixels, width * static_cast<int>(sizeof(uint16_t)),
                          surface->format->format, surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(sdl_window);
}

void present(const uint16_t* pixels, int width, int height, void*) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    if (present_to_surface) {
        present_on_surface(pixels, width, height);
        return;
    }
    if (!ensure_texture(width, height)) return;
    SDL_UpdateTexture(texture, nullptr, pixels, width * static_cast<int>(sizeof(uint16_t)));
    SDL_RenderClear(renderer);
    SDL_Rect area = {0, 0, width, height};
    SDL_RenderCopy(renderer, texture, &area, &area);
    SDL_RenderPresent(renderer);
}

// A minimised window has no client area to draw into.
void read_client_size(int* width, int* height) {
    SDL_GetWindowSize(sdl_window, width, height);
    if (SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_MINIMIZED) {
        *width = 0;
        *height = 0;
    }
}

// The first outer size is 600 x 500 with the frame, but SDL sizes the
// client, and a window manager reports its frame only after the window is
// mapped. So wait a moment for the frame after showing, then take it off the
// size once; where no frame is reported the client keeps 600 x 500.
void place_first_window() {
    int top = 0, left = 0, bottom = 0, right = 0;
    const uint32_t start = SDL_GetTicks();
    for (;;) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(sdl_window, &top, &left, &bottom, &right) != 0) return;
        if (top + left + bottom + right > 0) break;
        if (SDL_GetTicks() - start >= FRAME_WAIT_MILLISECONDS) return;
        SDL_Delay(5);
    }
    const int width = FIRST_OUTER_WIDTH - left - right;
    const int height = FIRST_OUTER_HEIGHT - top - bottom;
    if (width > 0 && height > 0) SDL_SetWindowSize(sdl_window, width, height);
    SDL_SetWindowPosition(sdl_window, FIRST_X + left, FIRST_Y + top);
}

// An OpenGL renderer drawn by the processor (as on a machine with no GPU, or
// under a virtual display) costs far more per frame than SDL's own software
// renderer, which only copies our pixels.
bool renderer_is_emulated_gl() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using get_string_type = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<get_string_type>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    const unsigned int GL_RENDERER_NAME = 0x1F01;
    const char* name = reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME));
    if (name == nullptr) return false;
    return std::strstr(name, "llvmpipe") != nullptr || std::strstr(name, "softpipe") != nullptr ||
           std::strstr(name, "Software Rasterizer") != nullptr || std::strstr(name, "swrast") != nullptr;
}

bool create_renderer() {
    // A renderer the user names with SDL_RENDER_DRIVER is taken as it is.
    const bool chosen_by_user = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    renderer = SDL_CreateRenderer(sdl_window, -1, chosen_by_user ? 0 : SDL_RENDERER_ACCELERATED);
    if (renderer != nullptr && !chosen_by_user && renderer_is_emulated_gl()) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (renderer == nullptr) {
        // SDL would otherwise back the window surface with an OpenGL texture
        // again; the plain X11 image path is the cheap one.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!chosen_by_user && SDL_GetWindowSurface(sdl_window) != nullptr) {
            present_to_surface = true;
            return true;
        }
        renderer = SDL_CreateRenderer(sdl_window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer != nullptr;
}

void resized(int width, int height) {
    host_window.client_width = width;
    host_window.client_height = height;
    resize_screen(&host_window);
}

void resized_to_current_size() {
    int width = 0;
    int height = 0;
    read_client_size(&width, &height);
    resized(width, height);
}

// SDL falls back to a driver without a screen when it finds no display; a
// program nobody can see would run on unnoticed. A driver the user names with
// SDL_VIDEODRIVER is taken as asked (the tests use the dummy one).
bool has_a_display() {
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0);
}

void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(sdl_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool write_picture(const char* name) { return write_back_buffer_png(name); }

void repaint() {
    show_graphics(&host_window);
}

void key_down(const SDL_KeyboardEvent& event) {
    uint16_t code = virtual_key_from_sdl(event.keysym.sym);
    if (code == 0) return;
    press_host_key(code);
}

int button_number(uint8_t sdl_button) {
    return sdl_button == SDL_BUTTON_LEFT ? 0 : 1;
}

bool handles_button(uint8_t sdl_button) {
    return sdl_button == SDL_BUTTON_LEFT || sdl_button == SDL_BUTTON_RIGHT;
}

// A closed terminal or a quit key ends the program as SIGTERM does (which
// SDL turns into SDL_QUIT, as SIGINT).
volatile std::sig_atomic_t quit_signal = 0;
void on_quit_signal(int) { quit_signal = 1; }

void catch_quit_signals() {
    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGHUP, SIGQUIT}) sigaction(signal_number, &action, nullptr);
}

void release_quit_signals() {
    for (int signal_number : {SIGHUP, SIGQUIT}) std::signal(signal_number, SIG_DFL);
}

// How the pump ended: saved, or left although the save failed.
bool saved_at_quit = false;
bool save_failed_at_quit = false;

// A request to quit saves the pond first; false when the pump should stop.
// If the save fails, the window stays and says so; a second request tries
// once more and leaves either way.
bool ask_to_quit() {
    if (save_failed_at_quit) {
        saved_at_quit = save_recovery_pond();
        save_failed_at_quit = !saved_at_quit;
        return false;
    }
    saved_at_quit = save_recovery_pond_at_quit();
    save_failed_at_quit = !saved_at_quit;
    return save_failed_at_quit;
}

// Returns false when the pump should stop.
bool handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return ask_to_quit();
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // The size the event carries, so the sizes reach the driver in
                // the order they happened, a size of 0 included.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized(event.window.data1, event.window.data2);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    resized(0, 0);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    resized_to_current_size();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    repaint();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    return ask_to_quit();
                case SDL_WINDOWEVENT_LEAVE:
                    pointer_left_window();
                    break;
                default:
                    break;
            }
            return true;
        // Positions stay signed ints: while a button is held SDL captures the
        // mouse and reports positions beyond the client, negative ones
        // included, and a drag off the left edge must go on to the left.
        case SDL_MOUSEMOTION:
            move_mouse(event.motion.x, event.motion.y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (handles_button(event.button.button))
                press_mouse_button(button_number(event.button.button), event.button.x, event.button.y);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (handles_button(event.button.button))
                release_mouse_button(button_number(event.button.button), event.button.x, event.button.y);
            return true;
        case SDL_KEYDOWN:
            key_down(event.key);
            return true;
        case SDL_MOUSEWHEEL: {
            // Notches away from the user zoom in, whichever way the system scrolls.
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            turn_mouse_wheel(notches, x, y);
            return true;
        }
        default:
            return true;
    }
}

}  // namespace

uint16_t virtual_key_from_sdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint16_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint16_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<uint16_t>(KEY_F1 + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE: return KEY_ESCAPE;
        case SDLK_PAGEUP: return KEY_PAGE_UP;
        case SDLK_PAGEDOWN: return KEY_PAGE_DOWN;
        case SDLK_LEFT: return KEY_LEFT;
        case SDLK_UP: return KEY_UP;
        case SDLK_RIGHT: return KEY_RIGHT;
        case SDLK_DOWN: return KEY_DOWN;
        case SDLK_KP_PLUS: return KEY_KEYPAD_PLUS;
        case SDLK_KP_MINUS: return KEY_KEYPAD_MINUS;
        case SDLK_EQUALS: return KEY_PLUS_EQUALS;
        case SDLK_PLUS: return KEY_PLUS_EQUALS;
        case SDLK_MINUS: return KEY_MINUS;
        // Keyboards report "<" and ">" as the unshifted comma and period;
        // layouts that have them as keys of their own send these.
        case SDLK_COMMA: return KEY_COMMA;
        case SDLK_LESS: return KEY_COMMA;
        case SDLK_PERIOD: return KEY_PERIOD;
        case SDLK_GREATER: return KEY_PERIOD;
        case SDLK_SPACE: return KEY_SPACE;
        // "?" is the shifted "/" on most layouts, which SDL reports unshifted.
        case SDLK_SLASH: return KEY_QUESTION;
        case SDLK_QUESTION: return KEY_QUESTION;
        case SDLK_RETURN: return KEY_RETURN;
        default: return 0;
    }
}

host_options_type default_host_options() {
    host_options_type options = {};
    options.control = default_control_options();
    options.turn_hook = nullptr;
    options.user = nullptr;
    options.max_ticks = 0;
    options.recovery_save_milliseconds = RECOVERY_SAVE_MILLISECONDS;
    return options;
}

SDL_Window* host_sdl_window() {
    return sdl_window;
}

int run_host() {
    const host_options_type options = default_host_options();
    return run_host_with(&options);
}

int run_host_with(const host_options_type* options) {
    assert(options != nullptr);
    // Without poll sentinels SDL reports an empty queue only when it is empty,
    // so every waiting event is handled before the next tick.
    SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
    // SDL's default signal handlers turn SIGINT and SIGTERM into SDL_QUIT, so
    // an interrupted program still shuts down and saves the pond.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tidemarl: cannot start the window system: %s\n", SDL_GetError());
        return 1;
    }
    if (!has_a_display()) {
        std::fprintf(stderr,
                     "tidemarl: there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not "
                     "set); tidemarl-sim runs a pond without a window\n");
        SDL_Quit();
        return 1;
    }
    sdl_window = SDL_CreateWindow(szAppName, FIRST_X, FIRST_Y, FIRST_OUTER_WIDTH, FIRST_OUTER_HEIGHT,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (sdl_window == nullptr || !create_renderer()) {
        std::fprintf(stderr, "tidemarl: cannot open a window: %s\n", SDL_GetError());
        if (sdl_window != nullptr) SDL_DestroyWindow(sdl_window);
        sdl_window = nullptr;
        SDL_Quit();
        return 1;
    }
    host_window = {0, 0, present, nullptr};
    const window_commands_type commands = {toggle_fullscreen, write_picture};
    set_window_commands(&commands);
    read_client_size(&host_window.client_width, &host_window.client_height);
    initialize_with_options(&host_window, &options->control);
    SDL_ShowWindow(sdl_window);
    place_first_window();
    resized_to_current_size();
    repaint();

    catch_quit_signals();
    quit_signal = 0;
    saved_at_quit = false;
    save_failed_at_quit = false;
    uint32_t ticks = 0;
    uint32_t last_save = SDL_GetTicks();
    bool running = true;
    while (running) {
        if (options->turn_hook != nullptr) options->turn_hook(options->user);
        if (quit_signal != 0) {
            quit_signal = 0;
            running = ask_to_quit();
            continue;
        }
        // Between ticks, so the save draws nothing from the pond's course.
        if (SDL_GetTicks() - last_save >= options->recovery_save_milliseconds) {
            save_recovery_pond();
            last_save = SDL_GetTicks();
        }
        SDL_Event event;
        if (SDL_PollEvent(&event)) {
            running = handle_event(event);
            continue;
        }
        // The driver decides how many ticks this frame gets; while the pond is
        // paused and still it lets the window sleep until input comes.
        const uint32_t idle = advance_pond();
        repaint();
        ticks += 1;
        if (idle > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(idle));
        if (options->max_ticks != 0 && ticks >= options->max_ticks) running = false;
    }

    release_quit_signals();
    // The pump's own end (max_ticks) is a quit nobody can be asked about.
    const bool left_unsaved = save_failed_at_quit || (!saved_at_quit && !save_recovery_pond());
    terminate_without_saving();
    set_window_commands(nullptr);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
    texture_width = 0;
    texture_height = 0;
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    present_to_surface = false;
    surface_colour_format = SDL_PIXELFORMAT_UNKNOWN;
    SDL_DestroyWindow(sdl_window);
    sdl_window = nullptr;
    SDL_Quit();
    if (left_unsaved) std::fprintf(stderr, "tidemarl: the pond was not saved\n");
    return left_unsaved ? 1 : 0;
}
