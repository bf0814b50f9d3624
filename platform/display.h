#pragma once
// The screen and keyboard behind the graphics surface and the text console: the SDL
// window in the program, a headless screen in the tests.
#include <cstdint>
#include <exception>

#include "file_status.h"
#include "picture_view.h"
#include "tiles_view.h"

namespace patedit {

class Graphics;
class TextLayer;

// What the editor does beyond its byte codes, for a key that the byte codes leave
// without effect in the main loop (F2-F7, Ctrl with the cursor keys, Ctrl+R, Ctrl+Y,
// Ctrl+Z).
enum class Addition : uint8_t {
  Nothing,  // not None, which Xlib defines as a macro
  Undo,
  Redo,
  Tiles,  // the pattern seen repeating, shown or hidden
  ShiftUp,
  ShiftDown,
  ShiftLeft,
  ShiftRight,
  FlipLeftRight,
  FlipTopBottom,
  RotateClockwise,
  RotateAnticlockwise,
  HalfShiftUp,  // the pattern shifted half a tile, 8 cells, with wrap
  HalfShiftDown,
  HalfShiftLeft,
  HalfShiftRight,
  WrapMode,    // the tools going on across the edges, on or off
  MirrorMode,  // mirror drawing's next setting: off, left-right, top-bottom, both
  PatternPicture,  // the pattern written as a picture file, as patedit-png draws it
  BringBack,  // the unsaved pattern an earlier run kept
  // A fill style chosen at once (Key::value), as the page's row of styles gives it: a
  // choice, not a key, so it has no code a prompt or the name line could read.
  ChooseStyle,
};

// What a press of the pointer and the drag after it do: paint cell by cell, draw a
// line or a rectangle from the press to the release, fill a region, or pick a cell up.
// The frontend decides it from the event's button and modifiers and the tool chosen
// (pointer_tool.h).
enum class PointerTool : uint8_t { Pencil, Line, Rectangle, FilledRectangle, Bucket, Pick };

// The mouse or a touch, at a pixel of the 640 x 400 screen (the frontend maps its own
// pixels there; a point beside the screen may lie outside it) or of the tiles view, with
// the tool it is meant for. A drag is reported only while the button that pressed is
// held.
struct Pointer {
  enum class Kind : uint8_t { Nothing, Press, Drag, Release };
  // The screen, or the tiles view: its pixels as the tile's at scale 1 (8 a cell, 128 a
  // tile) from the view's top-left corner on, so that a drag across a seam goes on
  // into the next repeat of the tile.
  enum class View : uint8_t { Screen, Tiles };
  Kind kind = Kind::Nothing;
  PointerTool tool = PointerTool::Pencil;
  int x = 0;
  int y = 0;
  View view = View::Screen;
  bool operator==(const Pointer&) const = default;
};

// One input as the keyboard or the pointer gives it: the byte code that getch returns,
// and the character it types (0 when it types none), which the line input keeps. A
// key beyond the byte codes names its addition too; a pointer event has code 0.
struct Key {
  int code = 0;
  char32_t ch = 0;
  Addition addition = Addition::Nothing;
  Pointer pointer{};
  uint8_t value = 0;  // what an addition chooses: ChooseStyle's style
  bool operator==(const Key&) const = default;
};

// Thrown by Display::waitKey when no more keys will come: the window was closed, or a
// test's script of keys is used up. The editor ends as it does on Esc.
class InputEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "input ended"; }
};

// A display shows the file status where it has a place for it (the window in its
// title), and the tiles view where it has one; others need not care.
class Display : public FileStatusView, public TilesView, public PictureView {
 public:
  virtual ~Display() = default;
  // Enters graphics mode; false when no display can be had.
  virtual bool open() = 0;
  // Leaves graphics mode.
  virtual void close() = 0;
  // Shows the two layers as they now stand, then blocks until the next key.
  virtual Key waitKey(const Graphics& graphics, const TextLayer& text) = 0;
  // A display without a tiles view never shows it.
  void toggleTiles() override {}
  bool tilesShown() const override { return false; }
  void showTile(const IndexedImage& tile, const Area& changed) override {
    (void)tile;
    (void)changed;
  }
  void showFileStatus(const FileStatus& status) override { (void)status; }
  // A display without files writes no picture.
  void savePicture(const IndexedImage& picture) override { (void)picture; }
};

}  // namespace patedit
