// The browser's keyboard events as the dispatch expects them: the same
// virtual-key codes the desktop host passes on.
#pragma once

#include <cstdint>

// The key code for a key-down event, from its DOM `key` (the character or
// key name the layout gives) and `code` (the physical key: it tells the
// keypad's plus and minus from the main keyboard's). 0 for a key that has no
// command and is left to the browser.
uint16_t virtual_key_from_dom(const char* key, const char* code);
