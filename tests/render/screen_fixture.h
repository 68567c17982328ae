// The screen record the render tests draw from: at its start-up values at the start of every
// test, shown to the renderer.
#pragma once

#include "render/screen_record.h"

extern ScreenRecord ThisScreen;
