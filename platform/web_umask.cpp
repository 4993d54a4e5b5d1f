// Emscripten starts every program with a file-creation mask of 0777, so a
// file made with the usual "0666 less the mask" would have no permissions at
// all: unreadable in the browser's file system, and on disk under Node.js.
// Take the real process's mask under Node.js, the usual 022 in a browser.
#include <emscripten.h>
#include <sys/stat.h>

EM_JS(int, web_process_umask_js, (), {
    if (typeof process !== "undefined" && process.umask) return process.umask();
    return 18;  // 022
});

namespace {

// Before main and before any file is written.
[[maybe_unused]] const bool umask_set = (umask(static_cast<mode_t>(web_process_umask_js())), true);

}  // namespace
