// The keys that play a turn on the map without the mouse: they move the cursor from sector to
// sector and act on the sector under it as a click there does. Letters and the space bar,
// none of which the panel's fields take (they take digits, Tab, Enter and Backspace, and
// 'a', '+' and '-' as commands); the window callback hands them to the map screen instead of
// the panel, as it does the Ctrl shortcuts.
#pragma once

constexpr unsigned char kKeyNextSector = 'n';      // the next sector shown on the map
constexpr unsigned char kKeyPreviousSector = 'N';  // the one before
constexpr unsigned char kKeyNextOwn = 'm';         // the next planet of yours
constexpr unsigned char kKeyPreviousOwn = 'M';     // the one before
constexpr unsigned char kKeyHomeSector = 'h';      // your home planet
constexpr unsigned char kKeyActOnCursor = ' ';     // as a click on the sector under the cursor

// True for the keys above.
bool isMapKey(unsigned char key);

// Where a cursor key moves the cursor of slot p from sector `from`: the next or previous
// sector (in the order of sector numbers, round from 999 to 000) that p's map shows (a planet
// p knows, or ships seen there), or only p's own planets; p's home for kKeyHomeSector.
// `from` itself when there is no such sector, or for any other key.
int cursorTarget(unsigned char key, int p, int from);

// The sector of slot p's home planet, -1 when p has none.
int homeSectorOf(int p);

// After a key has moved the cursor, the pointer resting over the map would move it back to
// the sector under it at the next frame: the cursor stays where the key put it until the
// pointer moves (or clicks).
void holdCursorForPointerAt(int mouseX, int mouseY);
// True while the pointer has not moved since the cursor was held; a click lets go.
bool cursorHeld(int mouseX, int mouseY, bool clicked);
void releaseCursor();
