// Characters are taken from the layout, as the desktop host takes SDL's key
// symbols, so "+" and "-" work wherever a keyboard puts them.
#include "platform/web_keys.h"

#include <cstring>

namespace {

struct named_key_type {
    const char* name;
    uint16_t code;
};

const named_key_type named_keys[] = {
    {"Escape", 27},     {"PageUp", 33},     {"PageDown", 34},    {"ArrowLeft", 37},
    {"ArrowUp", 38},    {"ArrowRight", 39}, {"ArrowDown", 40},   {"Enter", 13},
    {"F1", 112},        {"F2", 113},        {"F3", 114},         {"F4", 115},
    {"F5", 116},        {"F6", 117},        {"F7", 118},         {"F8", 119},
    {"F9", 120},        {"F10", 121},       {"F11", 122},        {"F12", 123},
};

const named_key_type keypad_keys[] = {
    {"NumpadAdd", 107},
    {"NumpadSubtract", 109},
};

uint16_t lookup(const named_key_type* table, int count, const char* name) {
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(table[i].name, name) == 0) return table[i].code;
    }
    return 0;
}

uint16_t character_key(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>('A' + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(c);
    if (c >= '0' && c <= '9') return static_cast<uint16_t>(c);
    switch (c) {
        case ' ': return 32;
        case '=':
        case '+': return 187;
        case '-': return 189;
        case ',':
        case '<': return 188;
        case '.':
        case '>': return 190;
        default: return 0;
    }
}

}  // namespace

uint16_t virtual_key_from_dom(const char* key, const char* code) {
    // The keypad's other keys have no command on the desktop either.
    if (code != nullptr && std::strncmp(code, "Numpad", 6) == 0)
        return lookup(keypad_keys, sizeof keypad_keys / sizeof keypad_keys[0], code);
    if (key == nullptr || key[0] == '\0') return 0;
    if (key[1] == '\0') return character_key(key[0]);
    return lookup(named_keys, sizeof named_keys / sizeof named_keys[0], key);
}
