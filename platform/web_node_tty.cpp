// Under Node.js, emscripten answers every standard stream as a terminal, so
// the tool would draw its progress bar into a pipe or a file. Ask Node.js.
#include <emscripten.h>

EM_JS(int, web_node_isatty_js, (int fd), {
    try {
        return require("tty").isatty(fd) ? 1 : 0;
    } catch (error) {
        return 0;
    }
});

// Linked with --wrap=isatty: every isatty of the tool comes here.
extern "C" int __wrap_isatty(int fd) {
    return web_node_isatty_js(fd);
}
