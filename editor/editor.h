#pragma once
// The pattern editor: its whole state, under the names it has always had, and the
// routines that work on it. Routines take no arguments and hand work to each other
// through the state, as the editor's loop counters and flags do.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "file_stamp.h"
#include "grid_geometry.h"
#include "history.h"
#include "indexed_image.h"
#include "kept_store.h"
#include "pattern_picture.h"
#include "pattern_file.h"
#include "preserving_write.h"
#include "screen.h"
#include "tools.h"

namespace patedit {

class Editor {
 public:
  Editor(Screen& screen, Disk& disk)
      : gfx(screen.gfx),
        con(screen.con),
        fileStatus(screen.fileStatus),
        tiles(screen.tiles),
        pictures(screen.pictures),
        disk(disk) {}

  // Enters graphics mode, shows an empty pattern and runs the main loop until Esc or
  // the end of input. Returns the exit status.
  int main();

  // Has main() load the named file once it shows the empty pattern, as the L command
  // does after the name is typed (the file named on the command line). The name stays
  // in `filename`; one of PATH_MAX bytes or more is not a name the system takes, and
  // loads nothing but the NO FILE message.
  void loadAfterStart(const char* name);

  // Has main() start with `carried` in place of the empty pattern, as an editor before
  // left it (the page's "start again with the pattern"): `saved` as its last save or
  // load left it, `name` the file named then.
  void startFrom(const Pattern& carried, const Pattern& lastSaved, const char* name);
  // The pattern as last saved or loaded; empty before either.
  const Pattern& savedPattern() const { return saved; }
  // The drawing modes on: the mark, wrap, mirror.
  DrawingModes modes() const { return {mark.has_value(), wrap, mirror}; }

  // Where main() keeps the pattern when the editor ends with it unsaved (on every way
  // out: Esc, the window closed, a signal), and where Ctrl+R takes an earlier run's back.
  void keepUnsavedIn(KeptStore& store) { kept = &store; }
  // What the store would be given if the editor ended now (a kept pattern's bytes, the
  // name half typed at the name line among them); nullopt while nothing is unsaved,
  // unless `evenIfSaved` (the file it was saved to is gone: the page's other tab).
  std::optional<std::string> unsavedBytes(bool evenIfSaved = false) const;

  // The pattern being edited: pattern.place[c][cc] and pattern.placestyle[c][cc].
  Pattern pattern;

  int16_t sx{}, sy{};    // the cursor cell
  int16_t sxx{}, syy{};  // the cell the arrow last left
  int16_t color{}, style{};
  int16_t s{};           // the key last read by the main loop
  int16_t c{}, cc{};     // column and row of every whole-pattern loop
  int16_t j{};           // grid-line counter
  int16_t allfill{};     // 1: fill repaints cell (c, cc) from the pattern
  int16_t YorN{};        // 0 while a confirmation prompt waits
  int16_t notice{};      // 1 while a failure message waits for the next key
  std::FILE* fp{};       // the pattern file being read
  // The name line takes at most 199 bytes; the file named at start-up may be any path
  // the system takes.
  static constexpr size_t kNameLine = 200;
  char filename[PATH_MAX]{};  // the name typed last (or given at start-up), UTF-8

  // Painting and the arrow.
  void fill();
  void yajirusi();
  // The grid lines.
  void flame();
  // Paints every cell that is not empty as the pattern holds it, as a load does.
  void repaintAll();

 private:
  void reset();
  void statusPanel();
  void swatch();
  bool dispatch();
  void move(int16_t& coordinate, int step, int limit);
  bool confirm();
  void allClear();
  void allFill();
  void saveCommand();
  void loadCommand();
  void save();
  void load();
  void loadNamed();
  const char* saveRefusal();
  void shutDown();
  void showFile();

  // Beyond the described keys (additions.cpp): only what the main loop's dispatch
  // leaves without effect reaches them.
  void addition(const Key& key);
  void take(const Pattern& moved);
  void showAsLoaded();
  void endStep();
  void endStroke();
  void pointer(const Pointer& p);
  void moveTo(GridCell cell);
  void paintAt(GridCell cell);
  void paintAlong(GridPoint to);
  void showTiles();
  void showUnsaved();
  void showStatus();
  void carryOver();
  void bringBack();
  void keepUnsaved();
  void tellKept();

  // The drawing tools' keys, the mark and the modes (tool_keys.cpp).
  void toolKey();
  void modeKey(Addition addition);
  void paintImages(GridCell cell);
  void showPattern(const Pattern& shown);
  void showMark();
  void dropMark();
  GridCell arrowCell() const { return {sx, sy}; }
  Paint paint() const { return {color, style}; }
  CellSpan markedSpan() const;

  // The pointer's shapes (pointer.cpp).
  void shapeTo(std::optional<GridCell> cell);
  std::optional<Pattern> shapeOn(std::optional<GridCell> cell) const;
  void endShape(std::optional<GridCell> cell);

  bool loadOnStart{};  // loadAfterStart() was called
  std::optional<Pattern> startPattern;  // startFrom()'s pattern
  KeptStore* kept = nullptr;            // keepUnsavedIn()'s store

  History history;       // the pattern at the end of each step, for undo and redo
  Pattern saved;         // the pattern as last saved or loaded
  FileStatus fileShown;  // what the frontend was last told of the file
  // The file as the last load or save left it on disk, for a save to see whether
  // another program has changed it since.
  struct FileOnDisk {
    std::string name;
    FileStamp stamp;
    bool loaded = false;  // false: saved
  };
  std::optional<FileOnDisk> onDisk;
  bool stroke = false;   // the primary button is down since it was pressed on a cell
  Pointer::View strokeView{};  // where the stroke was pressed: the screen or the tiles
  GridPoint strokeAt{};  // where the pointer was last seen in the stroke, in that view
  std::optional<GridCell> strokeCell;  // the view's cell it was in, none when off the grid
  PointerTool strokeTool = PointerTool::Pencil;  // the tool it was pressed with
  GridCell shapeFrom{};  // the view's cell where a line's or a rectangle's was pressed
  bool shapeShown = false;  // the grid shows a shape not yet painted

  std::optional<GridCell> mark;  // the marked corner of a rectangle
  bool wrap = false;             // the tools go on across the edges
  Mirror mirror = Mirror::Off;   // every paint paints its mirror images too
  Clipboard clipboard;           // what Ctrl+C and Ctrl+X took, for Ctrl+V
  // The marked rectangle the grid shows, none when it shows none.
  std::optional<CellSpan> markDrawn;
  std::optional<Pattern> tileShown;    // the pattern the tiles view was last given
  IndexedImage tile;                   // its tile, as the PNG export draws it
  CellLook tileLooks[16][16]{};        // how its cells look there

  Graphics& gfx;
  Console& con;
  FileStatusView& fileStatus;
  TilesView& tiles;
  PictureView& pictures;
  Disk& disk;
  // What the swatch was last drawn with, and the screen's count of clears then: it is
  // drawn again only when one of them changed, so that a key leaves its pixels alone.
  struct SwatchLook {
    Graphics::FillSettings fill;
    int outline = -1;
    uint32_t clears = 0;
    bool operator==(const SwatchLook&) const = default;
  };
  SwatchLook swatchDrawn;
  // The status panel's numbers as last written, the text's count of changes after the
  // panel, and where the whole panel leaves the cursor (0 before it was first written).
  struct PanelShown {
    int16_t values[6]{};
    uint32_t textChanges = 0;
    int cursorX = 0;
    int cursorY = 0;
  };
  PanelShown panelShown;
};

}  // namespace patedit
