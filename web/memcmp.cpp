// memcmp for the page, 64 bytes a step in WebAssembly's 128-bit vectors. Emscripten's
// C library compares a byte at a time, and the frame diff compares the whole screen's
// layers at every key (256 KB): that alone was half of the page's work per key.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <wasm_simd128.h>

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
  // 64 bytes a step while they are equal, which they mostly are.
  for (; i + 64 <= n; i += 64) {
    const v128_t d0 = wasm_v128_xor(wasm_v128_load(p + i), wasm_v128_load(q + i));
    const v128_t d1 = wasm_v128_xor(wasm_v128_load(p + i + 16), wasm_v128_load(q + i + 16));
    const v128_t d2 = wasm_v128_xor(wasm_v128_load(p + i + 32), wasm_v128_load(q + i + 32));
    const v128_t d3 = wasm_v128_xor(wasm_v128_load(p + i + 48), wasm_v128_load(q + i + 48));
    if (wasm_v128_any_true(wasm_v128_or(wasm_v128_or(d0, d1), wasm_v128_or(d2, d3)))) break;
  }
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
