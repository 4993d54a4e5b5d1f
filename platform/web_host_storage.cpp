#include "platform/web_host_storage.h"

#include <emscripten.h>
#include <unistd.h>

#include <cstdio>

// The work is done by tidemarlStorage (web_host_storage.js), linked in front
// of the program.

namespace {

void (*when_ready)() = nullptr;

}  // namespace

EM_JS(void, web_storage_mount_js, (const char* folder), {
    tidemarlStorage.mount(UTF8ToString(folder), function(restored) { Module["_web_storage_loaded"](restored); });
});

EM_JS(void, web_storage_write_js, (), { tidemarlStorage.write(); });

EM_JS(void, web_storage_write_at_once_js, (), { tidemarlStorage.writeAtOnce(); });

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_storage_loaded(int restored) {
    if (when_ready != nullptr) when_ready();
    // Files put back from the last session's copies go on to IndexedDB now.
    if (restored > 0) web_storage_write_js();
}

}  // extern "C"

void web_storage_start(const char* folder, void (*ready)()) {
    when_ready = ready;
    web_storage_mount_js(folder);
    if (chdir(folder) != 0) std::fprintf(stderr, "tidemarl: cannot enter '%s'\n", folder);
}

void web_storage_sync_if_changed() { web_storage_write_js(); }

void web_storage_write_at_once() { web_storage_write_at_once_js(); }
