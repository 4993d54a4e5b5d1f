// The desktop program: a pond in a window. It takes no arguments; the pool
// files live in the working directory.
#include "platform/sdl_host.h"

int main(int, char**) {
    return run_host();
}
