/*
 * Runs sodium_init and aborts on a negative result; 1 means already initialised.
 */
#include "net/sodium_start.h"

#include <sodium.h>

#include <cstdio>
#include <cstdlib>

void startSodium() {
  if (sodium_init() < 0) {
    std::fputs("libsodium cannot start: no source of randomness\n", stderr);
    std::abort();
  }
}
