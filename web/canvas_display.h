#pragma once
// The editor's screen on the page's canvas, and its keys from the page's key events.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display.h"
#include "frame_diff.h"
#include "graphics.h"
#include "indexed_image.h"
#include "text_layer.h"

namespace patedit {

class CanvasDisplay : public Display {
 public:
  CanvasDisplay() = default;
  CanvasDisplay(const CanvasDisplay&) = delete;
  CanvasDisplay& operator=(const CanvasDisplay&) = delete;
  // The page forgets the copy of the text it would make its words from.
  ~CanvasDisplay() override;
  // Shows the canvas; false when the page has none it can draw on.
  bool open() override;
  // Leaves graphics mode: the canvas goes black, as a screen does.
  void close() override;
  // Draws what changed since the last wait into the canvas, then suspends the editor
  // (the page runs on) until the page hands over a key; throws InputEnded when the
  // page ends the input instead.
  Key waitKey(const Graphics& graphics, const TextLayer& text) override;
  // The tiles panel beside the canvas, shown from the start.
  void toggleTiles() override;
  bool tilesShown() const override { return tilesShown_; }
  void showTile(const IndexedImage& tile, const Area& changed) override;
  // The page's title names the file, with a '*' while the pattern differs from it.
  void showFileStatus(const FileStatus& status) override;
  // The note stands beside the list of stored files, where the page's own messages do.
  void showNote(const std::string& note) override;
  // A load or save has gone well: the note goes, unless a page message replaced it.
  void noteNoLongerHolds() override;

 private:
  void present(const Graphics& graphics, const TextLayer& text);
  void tellPage(const TextLayer& text);
  // The page's colours of now, for the canvas and the colour keys on the page.
  void takeColours();
  // Takes what the canvas shows now (in rgba_) as the frame shown.
  void assumeCanvas();
  // Puts `areas` of the composed frame on the canvas in the colours of now.
  void draw(const std::vector<Area>& areas);
  // Puts the last tile on the panel whole, in the colours of now.
  void redrawTile();

  bool opened_ = false;
  std::array<uint32_t, 16> colours_{};  // the page's palette as the canvas's pixels
  FrameDiff diff_;
  bool lineShown_ = false;  // what the page was told last
  // The text layer and its count of changes at the last wait the page was told of, and
  // the copy of it that the page makes the status in words from.
  const TextLayer* spokenFrom_ = nullptr;
  uint32_t spokenChanges_ = 0;
  TextLayer spokenText_;
  std::string note_;  // the editor's note last put beside the list, until it no longer holds
  // The frame as the canvas's RGBA pixels, which the page puts on the canvas.
  // Zeroed as one block, not a call a pixel as a std::vector built for size zeroes it.
  static constexpr size_t kPixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;
  std::unique_ptr<uint32_t[]> rgba_{new uint32_t[kPixels]()};
  bool tilesShown_ = true;
  // The tile as RGBA pixels, 128 x 128, which the page puts 3 x 3 times on its panel:
  // as the panel shows it.
  std::vector<uint32_t> tileRgba_;
  IndexedImage tile_;  // the last tile given, in colour numbers
};

}  // namespace patedit
