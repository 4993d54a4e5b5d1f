// The folder lock the program takes (flock) is, on the page, the browser's
// lock for the pond (web_host_lock.js), taken before the program starts: a
// tab that did not get it finds the folder locked and runs as a guest.
#include "platform/web_host_lock.h"

#include <emscripten.h>
#include <sys/file.h>

#include <cerrno>

namespace {

void (*when_known)() = nullptr;

}  // namespace

EM_JS(int, web_pond_lock_held_js, (), { return tidemarlLock.held() ? 1 : 0; });

EM_JS(void, web_pond_lock_take_js, (), { tidemarlLock.take(function() { Module["_web_pond_lock_known"](); }); });

extern "C" EMSCRIPTEN_KEEPALIVE void web_pond_lock_known() {
    if (when_known != nullptr) when_known();
}

void web_pond_lock_take(void (*known)()) {
    when_known = known;
    web_pond_lock_take_js();
}

bool web_pond_lock_held() { return web_pond_lock_held_js() != 0; }

extern "C" int __real_flock(int fd, int operation);

extern "C" int __wrap_flock(int fd, int operation) {
    if ((operation & LOCK_UN) == 0 && !web_pond_lock_held()) {
        errno = EWOULDBLOCK;
        return -1;
    }
    return __real_flock(fd, operation);
}
