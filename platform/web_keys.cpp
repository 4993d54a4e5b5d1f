// Characters are taken from the layout, as the desktop host takes SDL's key
// symbols, so "+" and "-" work wherever a keyboard puts them.
#include "platform/web_keys.h"

#include <cstring>

#include "control/keys.h"

namespace {

struct named_key_type {
    const char* name;
    uint16_t code;
};

// Both tables hold DOM names that must match exactly, case included. This one is searched with the
// event's key, keypad_keys with its code.
const named_key_type named_keys[] = {
    {"Escape", KEY_ESCAPE},      {"PageUp", KEY_PAGE_UP},   {"PageDown", KEY_PAGE_DOWN},
    {"ArrowLeft", KEY_LEFT},     {"ArrowUp", KEY_UP},       {"ArrowRight", KEY_RIGHT},
    {"ArrowDown", KEY_DOWN},     {"Enter", KEY_RETURN},
};

const named_key_type keypad_keys[] = {
    {"NumpadAdd", KEY_KEYPAD_PLUS},
    {"NumpadSubtract", KEY_KEYPAD_MINUS},
};

// "F1" to "F12".
uint16_t function_key(const char* name) {
    // The tests run left to right, so a lone "F" stops at its terminator and nothing past the end
    // is read. "F0" is refused here too.
    if (name[0] != 'F' || name[1] < '1' || name[1] > '9') return 0;
    int number = name[1] - '0';
    if (name[2] != '\0') {
        if (name[2] < '0' || name[2] > '9' || name[3] != '\0') return 0;
        // "F12" gives 1, then 1 * 10 + 2 = 12; a third digit was refused above.
        number = number * 10 + (name[2] - '0');
    }
    if (number > KEY_F12 - KEY_F1 + 1) return 0;
    return static_cast<uint16_t>(KEY_F1 + number - 1);
}

uint16_t lookup(const named_key_type* table, int count, const char* name) {
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(table[i].name, name) == 0) return table[i].code;
    }
    return 0;
}

uint16_t character_key(char c) {
    // Both cases give the capital's code, so "a" and "A" are one key.
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>('A' + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(c);
    if (c >= '0' && c <= '9') return static_cast<uint16_t>(c);
    switch (c) {
        case ' ': return KEY_SPACE;
        case '=':
        case '+': return KEY_PLUS_EQUALS;
        case '-': return KEY_MINUS;
        case ',':
        case '<': return KEY_COMMA;
        case '.':
        case '>': return KEY_PERIOD;
        default: return 0;
    }
}

}  // namespace

// A code that starts with "Numpad" settles the answer, found or not: "Numpad5" gives 0 and never
// reaches character_key with its "5".
uint16_t virtual_key_from_dom(const char* key, const char* code) {
    // The keypad's other keys have no command on the desktop either.
    if (code != nullptr && std::strncmp(code, "Numpad", 6) == 0)
        return lookup(keypad_keys, sizeof keypad_keys / sizeof keypad_keys[0], code);
    if (key == nullptr || key[0] == '\0') return 0;
    // One byte means a plain character. A letter outside ASCII takes several bytes in UTF-8, so it
    // goes on to the name lookups and ends as 0.
    if (key[1] == '\0') return character_key(key[0]);
    const uint16_t function = function_key(key);
    if (function != 0) return function;
    return lookup(named_keys, sizeof named_keys / sizeof named_keys[0], key);
}
