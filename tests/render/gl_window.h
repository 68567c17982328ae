// A GL context for the tests that draw: one hidden-size GLUT window, made once and shared by
// every GL test of the program.
#pragma once

// Makes the test window's context current, creating it on first use; false when there is no
// display to open it on.
bool MakeTestGlContextCurrent();

// Width and height of the test window in pixels.
constexpr int kTestWindowWidth = 256;
constexpr int kTestWindowHeight = 256;

// Skips the calling test when no GL context can be had.
#define REQUIRE_GL_CONTEXT()                                         \
  do {                                                               \
    if (!MakeTestGlContextCurrent()) GTEST_SKIP() << "no X display"; \
  } while (0)
