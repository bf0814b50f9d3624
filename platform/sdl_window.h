#pragma once
// The editor's screen in an SDL2 window. SDL itself stays inside sdl_window.cpp, so
// whoever builds the window needs none of its headers.
#include <memory>

#include "display.h"
#include "frame_diff.h"
#include "indexed_image.h"
#include "palette.h"

namespace patedit {

class SdlWindow : public Display {
 public:
  SdlWindow();
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window at the largest whole scale that fits the desktop; false when
  // there is no real display (SDL's dummy and offscreen drivers count as none).
  bool open() override;
  // Closes the window and leaves SDL.
  void close() override;
  // Presents what changed since the last frame, then sleeps on the window system's
  // connection until a key comes; throws InputEnded once the window is closed.
  Key waitKey(const Graphics& graphics, const TextLayer& text) override;
  // "patedit — tiles", a second window, opened and closed.
  void toggleTiles() override;
  bool tilesShown() const override;
  void showTile(const IndexedImage& tile, const Area& changed) override;
  // The part of the screen that the tiles window never covers: the editor's grid, in
  // the screen's pixels.
  void setGrid(const Area& grid);
  // The window's icon, in colour numbers: set at open, in the default colours, the
  // same as the installed icons.
  void setIcon(IndexedImage icon);
  // The colours the window and its screenshots show for colour numbers 0-15.
  void setPalette(const Palette& palette);
  // Shows the file in the title: "patedit — NAME".
  void showFileStatus(const FileStatus& status) override;
  // Shows the note in the title for a few seconds.
  void showNote(const std::string& note) override;
  void noteNoLongerHolds() override;
  // Shift+F12: the pattern's picture written as F12 writes the screen, in the window's
  // colours.
  void savePicture(const IndexedImage& picture) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace patedit
