// The fixture of the GTK host tests: GTK on the test run's display (Xvfb), a host installed for
// each test, and an alarm that ends the program should a dialog never close.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "toolkit/gtk_host.h"

class GtkHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A user's locale that GTK would otherwise switch the whole program to.
    setenv("LC_ALL", "C.UTF-8", 1);
    gtkReady = initGtkHost(nullptr, nullptr);
  }
  void SetUp() override {
    if (!gtkReady) GTEST_SKIP() << "no X display";
    setHost(&host);
    alarm(60);
  }
  void TearDown() override {
    alarm(0);
    setHost(nullptr);
  }

  static inline bool gtkReady = false;
  GtkHost host;
};
