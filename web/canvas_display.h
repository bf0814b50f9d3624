#pragma once
// The editor's screen on the page's canvas, and its keys from the page's key events.
#include <array>
#include <cstdint>
#include <vector>

#include "changed_areas.h"
#include "display.h"
#include "graphics.h"
#include "text_layer.h"

namespace patedit {

class CanvasDisplay : public Display {
 public:
  // Shows the canvas; false when the page has none it can draw on.
  bool open() override;
  // Leaves graphics mode: the canvas goes black, as a screen does.
  void close() override;
  // Draws what changed since the last wait into the canvas, then suspends the editor
  // (the page runs on) until the page hands over a key; throws InputEnded when the
  // page ends the input instead.
  Key waitKey(const Graphics& graphics, const TextLayer& text) override;

 private:
  void present(const Graphics& graphics, const TextLayer& text);
  void paint(const Area& area);

  bool opened_ = false;
  bool drawn_ = false;  // `shown_` holds what the canvas shows
  static constexpr size_t kPixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;
  // What the canvas shows (colour numbers, and as RGBA for putImageData), the frame
  // being composed, and the two layers as they stood at the last present.
  std::vector<uint8_t> shown_ = std::vector<uint8_t>(kPixels);
  std::vector<uint32_t> rgba_ = std::vector<uint32_t>(kPixels);
  std::vector<uint8_t> frame_ = std::vector<uint8_t>(kPixels);
  std::vector<uint8_t> graphicsSeen_ = std::vector<uint8_t>(kPixels);
  std::array<uint8_t, TextLayer::kCols * TextLayer::kRows> textSeen_{};
  int cursorSeen_ = -1;  // cell of the text cursor, -1 while hidden
  std::vector<Area> changed_;
};

}  // namespace patedit
