// Tooltips of the side panel: what each field means and what each button, check box and arrow
// does, with its key. The texts live in one table of screen regions; the hover logic shows the
// text of the region under the pointer once the pointer has rested there, and takes it away
// when the pointer moves. The renderer draws it from the screen record.
#pragma once

// The tooltip text of the region that holds virtual-screen point (x, y) (640 x 480, y
// downward), or nullptr outside every region.
const char* tooltipAt(int x, int y);

// The milliseconds the pointer rests before its tooltip shows.
constexpr int kTooltipDelayMs = 600;

// One tick of the hover logic for the pointer at ThisScreen.Input.mouseX/Y, `elapsedMs` after the
// last: the tooltip appears once the pointer has rested kTooltipDelayMs over a region, and goes as
// soon as the pointer moves; none while the Tooltips setting is off. A change draws the frame (the
// whole one when a tooltip goes, as it may have covered the static layer).
void updateTooltip(int elapsedMs);
// Drops the tooltip and the rest time (a click, a dialog, a turn's end).
void resetTooltip();

// The fleet arrow under the pointer, shown in the panel: ThisScreen.hoveredFleetLine follows
// the pointer over the map (-1 off the arrows and off the map), and the frame is drawn when
// it changes (the whole one when it goes: its label lies on the static layer).
void updateFleetHover();
