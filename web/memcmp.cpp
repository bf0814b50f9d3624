// memcmp for the page, 32 bytes a step. Emscripten's C library compares a byte at
// a time, and the frame diff compares the whole screen's layers at every key (256 KB):
// that alone was half of the page's work per key.
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int memcmp(const void* a, const void* b, size_t n) {
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  size_t i = 0;
  if (n == 8) {
    // The frame diff's group of eight pixels, thousands of times a key: mostly equal.
    uint64_t x = 0;
    uint64_t y = 0;
    __builtin_memcpy(&x, p, 8);
    __builtin_memcpy(&y, q, 8);
    if (x == y) return 0;
  }
  // 32 bytes a step while they are equal, which they mostly are.
  for (; i + 32 <= n; i += 32) {
    uint64_t x[4];
    uint64_t y[4];
    __builtin_memcpy(x, p + i, 32);
    __builtin_memcpy(y, q + i, 32);
    if (((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) != 0) break;
  }
  for (; i + 8 <= n; i += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    __builtin_memcpy(&x, p + i, 8);
    __builtin_memcpy(&y, q + i, 8);
    if (x != y) break;
  }
  for (; i < n; ++i) {
    if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
  }
  return 0;
}
