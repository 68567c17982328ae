// Stands in for the map screen frame (GameMode 5) until that frame is written: sets up the
// drawing resources once and redraws the whole window each tick (the title screen).
#pragma once

void placeholderMapScreenFrame();
