#include "Wexo_Graphics/Wexo_file_io.h"

// The log is kept as a set of hooks so that tracing calls can stay in place;
// writing anything is switched off for good.
void Wexo_open_file(const char*) {}
void Wexo_print_int(int) {}
void Wexo_print_text(const char*) {}
void Wexo_new_line() {}
void Wexo_close_file() {}
