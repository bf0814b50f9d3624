#pragma once
// Which parts of the screen changed from one frame to the next, for a frontend that
// presents only those: the bands (text rows) to compose again, and the rectangles of
// the composed frame that differ from the frame shown before. No window system here,
// so every frontend shares it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "font/font.h"
#include "graphics.h"
#include "text_layer.h"

namespace patedit {

// A rectangle of the 640x400 screen, in screen pixels.
struct Area {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Area&) const = default;
};

static_assert(kBands == TextLayer::kRows, "a band is one text row");
inline constexpr int kDiffGroup = 8;             // pixels compared at once
// Unchanged groups between two changed ones that still go into the same rectangle:
// one update of a few more pixels costs less than two updates.
inline constexpr int kMergeGap = 2;

// Appends to `out` the rectangles of band `band` where the 640x400 frame `now`
// differs from `before`: each spans whole groups of kDiffGroup pixels and the rows
// from the first to the last that differ in them, and changed groups at most
// kMergeGap groups apart share one. No rectangle leaves its band. Only the columns
// [left, right) are compared, both multiples of kDiffGroup.
void diffBand(const uint8_t* before, const uint8_t* now, int band, std::vector<Area>& out,
              int left = 0, int right = kScreenWidth);

// The frame a frontend shows, kept up to date with the two layers.
class FrameDiff {
 public:
  // Composes again the bands whose graphics were drawn on, or whose text or cursor
  // changed, since the last update (only the columns drawn on or changed), and gives the
  // rectangles where the frame now differs from the one before. Where the graphics
  // filled a band's columns whole (an all-fill, a load, a clear) they are not compared:
  // they are given whole, joined to the band above's rectangle of the same columns.
  // The first update, and the first after forget(), composes every band and gives
  // the whole screen.
  const std::vector<Area>& update(const Graphics& graphics, const TextLayer& text);

  // Forgets the frame shown (a new window, a lost surface): the next update is whole.
  void forget() { known_ = false; }
  // Takes `frame` (640x400 colour numbers; any other value matches none) as what is
  // shown already, as a page does that drew a picture of the starting screen before the
  // editor ran: the next update composes every band and gives only where it differs.
  void assumeShown(const uint8_t* frame);

  // The bands the last update composed again.
  const std::array<bool, kBands>& bands() const { return bands_; }
  // The frame: 640x400 colour numbers 0-15, row by row.
  const uint8_t* frame() const { return shown_.get(); }

 private:
  static constexpr size_t kPixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;

  // Takes `area` of the frame composed into the frame shown.
  void copy(const Area& area);
  void columnsToCompose(const Graphics& graphics, const TextLayer& text, int band,
                        bool textChanged, int cursor, int* left, int* right,
                        int* wholeLeft, int* wholeRight) const;

  bool known_ = false;  // shown_ and the copies below hold the last update
  // Zeroed as one block (a std::vector's zeroing is a call a byte where the code is
  // built for size, as the page's is: a few ms of its start).
  std::unique_ptr<uint8_t[]> shown_{new uint8_t[kPixels]()};
  std::unique_ptr<uint8_t[]> next_{new uint8_t[kPixels]()};  // bands being composed
  // The two layers as they stood at the last update: for the graphics, which surface
  // and how often each band had been drawn on, so that a band nobody drew on is not
  // compared at all.
  const Graphics* graphicsSeen_ = nullptr;
  std::array<uint32_t, kBands> bandWritesSeen_{};
  std::array<uint8_t, TextLayer::kCols * TextLayer::kRows> textSeen_{};
  // The text layer of the last update and its rows' counts of changes then: a row
  // whose count stayed is not compared.
  const TextLayer* textSeenIn_ = nullptr;
  std::array<uint32_t, kBands> rowChangesSeen_{};
  int cursorSeen_ = -1;  // cell index of the text cursor, -1 while hidden
  std::array<bool, kBands> bands_{};
  std::vector<Area> changed_;
  font::Glyphs glyphs_;  // the text layer's
};

}  // namespace patedit
