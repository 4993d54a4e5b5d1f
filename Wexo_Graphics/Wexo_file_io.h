// Diagnostic log entry points. Modules trace events through them, but they
// deliberately write nothing and create no file.
#pragma once

void Wexo_open_file(const char* name);
void Wexo_print_int(int value);
void Wexo_print_text(const char* text);
void Wexo_new_line();
void Wexo_close_file();
