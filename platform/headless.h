#pragma once
// A display without a window, for tests and tools: keys come from a script, and the
// screen of the last wait is kept to be read back (screen_png.h encodes it as a picture).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "display.h"
#include "font/font.h"
#include "graphics.h"
#include "indexed_image.h"
#include "text_layer.h"

namespace patedit {

class Headless : public Display {
 public:
  explicit Headless(std::vector<Key> keys = {}, bool canOpen = true)
      : keys_(std::move(keys)), canOpen_(canOpen) {}

  // Each byte of `typed` is one key with that code; a printable one also types itself.
  static std::vector<Key> keysOf(std::string_view typed);
  void add(std::string_view typed);
  void add(Key key) { keys_.push_back(key); }

  bool open() override { return canOpen_ && (opened_ = true); }
  void close() override { opened_ = false; }
  // Keeps the screen as it stands, then hands out the next key of the script; once
  // the script is used up it ends the input.
  Key waitKey(const Graphics& graphics, const TextLayer& text) override;

  // The tiles view as a window shows it: shown or not, and the tile last handed over.
  void toggleTiles() override { tilesShown_ = !tilesShown_; }
  bool tilesShown() const override { return tilesShown_; }
  void showTile(const IndexedImage& tile, const Area& changed) override;
  const IndexedImage& tile() const { return tile_; }
  // The pictures the editor asked to be written (Shift+F12), in order.
  void savePicture(const IndexedImage& picture) override { pictures_.push_back(picture); }
  const std::vector<IndexedImage>& pictures() const { return pictures_; }
  int tilesDrawn() const { return tilesDrawn_; }

  // The notes the editor gave, in order.
  void showNote(const std::string& note) override {
    notes_.push_back(note);
    noteShown_ = true;
  }
  void noteNoLongerHolds() override { noteShown_ = false; }
  const std::vector<std::string>& notes() const { return notes_; }
  // Whether the last note is still shown: no load or save has gone well since.
  bool noteShown() const { return noteShown_; }

  // Called at every wait, before the key is handed out (the fuzzer checks there).
  std::function<void(const Graphics&, const TextLayer&)> onWait;

  bool opened() const { return opened_; }
  int waits() const { return waits_; }
  // The composed screen (colour numbers 0-15) and the text cells at the last wait.
  const std::vector<uint8_t>& frame() const { return frame_; }
  const TextLayer& lastText() const { return lastText_; }
  uint8_t frameAt(int x, int y) const { return frame_[static_cast<size_t>(y * kScreenWidth + x)]; }

 private:
  std::vector<Key> keys_;
  size_t next_ = 0;
  bool canOpen_;
  bool opened_ = false;
  int waits_ = 0;
  std::vector<uint8_t> frame_;
  TextLayer lastText_;
  bool tilesShown_ = false;
  IndexedImage tile_;
  std::vector<IndexedImage> pictures_;
  int tilesDrawn_ = 0;
  std::vector<std::string> notes_;
  bool noteShown_ = false;
  font::Glyphs glyphs_;  // for the screen kept
};

}  // namespace patedit
