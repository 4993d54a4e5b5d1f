// One pond, one tab: the browser's lock for the pond (web_host_lock.js) is
// what the program's folder lock takes on the page.
#pragma once

// Asks the browser for the pond's lock, then calls `known`; a tab that did
// not get it runs as a guest whose pond is not kept.
void web_pond_lock_take(void (*known)());

// True in the tab that holds the pond's lock.
bool web_pond_lock_held();
