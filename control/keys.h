// Key codes that the dispatch understands, in the platform's virtual-key
// numbering (letters are their capitals' character codes). Every host turns
// its own key events into these; the dispatch and the tests use the names.
#pragma once

#include <cstdint>

enum : uint16_t {
    KEY_RETURN = 13,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_PAGE_UP = 33,
    KEY_PAGE_DOWN = 34,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    KEY_F = 'F',
    KEY_I = 'I',
    KEY_L = 'L',
    KEY_P = 'P',
    KEY_S = 'S',
    KEY_W = 'W',
    KEY_KEYPAD_PLUS = 107,
    KEY_KEYPAD_MINUS = 109,
    KEY_F1 = 112,
    KEY_F11 = 122,
    KEY_F12 = 123,
    KEY_PLUS_EQUALS = 187,
    KEY_COMMA = 188, // also "<"
    KEY_MINUS = 189,
    KEY_PERIOD = 190, // also ">"
    KEY_QUESTION = 191, // "/" and "?"
};

// One row of the program's keys and mouse actions: what the dispatch runs for
// a key and what the key overlay lists, from one table, so the two agree.
constexpr int KEY_COMMAND_KEYS = 4;
struct key_command_type {
    uint16_t keys[KEY_COMMAND_KEYS];  // the codes that run it, 0 after the last; none: a mouse action
    const char* shown;                // the key or mouse action as the overlay names it
    const char* what;                 // what it does, in a few words
    void (*run)(uint16_t key);        // null: done elsewhere (the arrows' own entry points, the mouse)
};

// The whole table in the overlay's order; *count rows.
const key_command_type* key_commands(int* count);
// The row whose keys include key, or null.
const key_command_type* key_command_of(uint16_t key);
