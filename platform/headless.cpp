#include "headless.h"

#include "compose.h"

namespace patedit {

std::vector<Key> Headless::keysOf(std::string_view typed) {
  std::vector<Key> keys;
  for (char ch : typed) {
    const auto b = static_cast<unsigned char>(ch);
    keys.push_back({b, b >= 0x20 && b < 0x7F ? static_cast<char32_t>(b) : U'\0'});
  }
  return keys;
}

void Headless::add(std::string_view typed) {
  for (const Key& k : keysOf(typed)) keys_.push_back(k);
}

void Headless::showTile(const IndexedImage& tile, const Area& /*changed*/) {
  tile_ = tile;
  ++tilesDrawn_;
}

Key Headless::waitKey(const Graphics& graphics, const TextLayer& text) {
  ++waits_;
  if (onWait) onWait(graphics, text);
  if (next_ < keys_.size()) return keys_[next_++];
  // Only the screen of the last wait is kept: tests read it after the run.
  frame_.resize(static_cast<size_t>(kScreenWidth * kScreenHeight));
  compose(graphics, text, glyphs_, frame_.data());
  lastText_ = text;
  throw InputEnded();
}

}  // namespace patedit
