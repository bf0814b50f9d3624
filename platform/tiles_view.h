#pragma once
// The pattern seen repeating beside the screen: the window's second window, the page's
// panel. The editor hands it the pattern's tile when the pattern changed, only while
// it is shown.
namespace patedit {

struct Area;
struct IndexedImage;

class TilesView {
 public:
  virtual ~TilesView() = default;
  // F2: shows the view, or hides it.
  virtual void toggleTiles() = 0;
  virtual bool tilesShown() const = 0;
  // The pattern's tile, 128 x 128 colour numbers as the PNG export draws it, and the
  // part of it that changed since the last tile handed over (all of it at first).
  virtual void showTile(const IndexedImage& tile, const Area& changed) = 0;
};

}  // namespace patedit
