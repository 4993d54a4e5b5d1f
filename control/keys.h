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
    KEY_I = 'I',
    KEY_L = 'L',
    KEY_P = 'P',
    KEY_S = 'S',
    KEY_KEYPAD_PLUS = 107,
    KEY_KEYPAD_MINUS = 109,
    KEY_F1 = 112,
    KEY_F12 = 123,
    KEY_PLUS_EQUALS = 187,
    KEY_COMMA = 188, // also "<"
    KEY_MINUS = 189,
    KEY_PERIOD = 190, // also ">"
};
