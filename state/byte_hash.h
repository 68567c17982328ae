// FNV-1a, 64 bits: a quick hash that tells files and names apart. Not a defence against
// someone who crafts a collision on purpose.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint64_t kFnvOffsetBasis = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// `hash` carried on over the `size` bytes at `data`; start from kFnvOffsetBasis.
inline uint64_t fnv1a(const void* data, size_t size, uint64_t hash = kFnvOffsetBasis) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= kFnvPrime;
  }
  return hash;
}
