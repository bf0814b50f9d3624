#include "pixel_scale.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace patedit {

namespace {

// Writes `n` colour numbers from `src`, each `Scale` pixels wide, to `d`: two at a time,
// each pair's pixels copied whole from `pairs` (2 x Scale a pair), and eight of one
// colour, as most of a filled cell is, in one fill.
template <int Scale>
void scaleByPairs(const uint8_t* src, int n, uint32_t* d, const uint32_t* pairs,
                  const std::array<uint32_t, 16>& colours) {
  constexpr size_t kPair = 2 * Scale;
  constexpr uint64_t kEachByte = 0x0101010101010101ULL;
  int x = 0;
  for (; x + 8 <= n; x += 8, d += 4 * kPair) {
    uint64_t eight = 0;
    std::memcpy(&eight, src + x, 8);
    if (((eight ^ (eight & 0xFF) * kEachByte) & 0x0F0F0F0F0F0F0F0FULL) == 0) {
      std::fill_n(d, 8 * Scale, colours[src[x] & 15]);
      continue;
    }
    for (int i = 0; i < 8; i += 2) {
      const size_t pair = static_cast<size_t>((src[x + i] & 15) << 4 | (src[x + i + 1] & 15));
      std::memcpy(d + static_cast<size_t>(i) * Scale, pairs + pair * kPair, kPair * sizeof(uint32_t));
    }
  }
  for (; x + 2 <= n; x += 2, d += kPair) {
    const size_t pair = static_cast<size_t>((src[x] & 15) << 4 | (src[x + 1] & 15));
    std::memcpy(d, pairs + pair * kPair, kPair * sizeof(uint32_t));
  }
  if (x < n) std::fill_n(d, Scale, colours[src[x] & 15]);
}

}  // namespace

void PixelScaler::set(const std::array<uint32_t, 16>& colours, int bytesPerPixel, int scale) {
  colours_ = colours;
  bytes_ = std::clamp(bytesPerPixel, 1, 4);
  scale_ = std::max(1, scale);
  pairs_.clear();
  if (bytes_ != 4 || scale_ > kPairScales) return;
  const auto s = static_cast<size_t>(scale_);
  pairs_.resize(256 * 2 * s);
  for (size_t pair = 0; pair < 256; ++pair) {
    uint32_t* p = &pairs_[pair * 2 * s];
    std::fill_n(p, s, colours_[pair >> 4]);
    std::fill_n(p + s, s, colours_[pair & 15]);
  }
}

void PixelScaler::line(const uint8_t* src, int n, uint8_t* dst) const {
  if (!pairs_.empty()) {
    auto* d = reinterpret_cast<uint32_t*>(dst);
    switch (scale_) {
      case 1: scaleByPairs<1>(src, n, d, pairs_.data(), colours_); break;
      case 2: scaleByPairs<2>(src, n, d, pairs_.data(), colours_); break;
      case 3: scaleByPairs<3>(src, n, d, pairs_.data(), colours_); break;
      default: scaleByPairs<4>(src, n, d, pairs_.data(), colours_); break;
    }
  } else if (bytes_ == 4) {
    auto* d = reinterpret_cast<uint32_t*>(dst);
    for (int x = 0; x < n; ++x, d += scale_) std::fill_n(d, scale_, colours_[src[x] & 15]);
  } else {
    // Other depths: the low bytes of the mapped pixel, as the surface stores them.
    const auto bytes = static_cast<size_t>(bytes_);
    for (int x = 0; x < n; ++x) {
      const uint32_t c = colours_[src[x] & 15];
      for (int k = 0; k < scale_; ++k, dst += bytes) std::memcpy(dst, &c, bytes);
    }
  }
}

void PixelScaler::rows(const uint8_t* src, int srcPitch, int n, int count, uint8_t* dst,
                       int dstPitch) const {
  if (n <= 0) return;
  // Narrow rows, as a key's are, cost less scaled again than compared.
  if (n < 64) {
    const auto bytes = static_cast<size_t>(n) * static_cast<size_t>(scale_ * bytes_);
    for (int r = 0; r < count; ++r, src += srcPitch) {
      line(src, n, dst);
      for (int k = 1; k < scale_; ++k) std::memcpy(dst + static_cast<ptrdiff_t>(k) * dstPitch, dst, bytes);
      dst += static_cast<ptrdiff_t>(scale_) * dstPitch;
    }
    return;
  }
  const auto bytes = static_cast<size_t>(n) * static_cast<size_t>(scale_ * bytes_);
  const uint8_t* above = nullptr;  // the last line drawn, for a row the same as its own
  for (int r = 0; r < count; ++r, src += srcPitch) {
    if (above && std::memcmp(src, src - srcPitch, static_cast<size_t>(n)) == 0) {
      std::memcpy(dst, above, bytes);
    } else {
      line(src, n, dst);
    }
    for (int k = 1; k < scale_; ++k) std::memcpy(dst + static_cast<ptrdiff_t>(k) * dstPitch, dst, bytes);
    above = dst + static_cast<ptrdiff_t>(scale_ - 1) * dstPitch;
    dst += static_cast<ptrdiff_t>(scale_) * dstPitch;
  }
}

}  // namespace patedit
