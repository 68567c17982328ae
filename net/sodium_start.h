// libsodium's one start, which every use of it in net/ makes sure of first.
#pragma once

// Starts libsodium once (safe to call again, from any thread); aborts only when the library
// cannot start at all (no source of randomness), where no secret could be made safely.
void startSodium();
