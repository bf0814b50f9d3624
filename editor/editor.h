#pragma once
// The pattern editor: its whole state, under the names it has always had, and the
// routines that work on it. Routines take no arguments and hand work to each other
// through the state, as the editor's loop counters and flags do.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "file_stamp.h"
#include "grid_geometry.h"
#include "history.h"
#include "indexed_image.h"
#include "pattern_picture.h"
#include "pattern_file.h"
#include "preserving_write.h"
#include "screen.h"

namespace patedit {

class Editor {
 public:
  Editor(Screen& screen, Disk& disk)
      : gfx(screen.gfx),
        con(screen.con),
        fileStatus(screen.fileStatus),
        tiles(screen.tiles),
        disk(disk) {}

  // Enters graphics mode, shows an empty pattern and runs the main loop until Esc or
  // the end of input. Returns the exit status.
  int main();

  // Has main() load the named file once it shows the empty pattern, as the L command
  // does after the name is typed (the file named on the command line). The name stays
  // in `filename`; one of 200 bytes or more is not a name the editor can hold, and loads
  // nothing but the NO FILE message.
  void loadAfterStart(const char* name);

  // Has main() start with `carried` in place of the empty pattern, as an editor before
  // left it (the page's "start again with the pattern"): `saved` as its last save or
  // load left it, `name` the file named then.
  void startFrom(const Pattern& carried, const Pattern& lastSaved, const char* name);
  // The pattern as last saved or loaded; empty before either.
  const Pattern& savedPattern() const { return saved; }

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
  char filename[200]{};  // the name typed last, UTF-8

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
  void carryOver();

  bool loadOnStart{};  // loadAfterStart() was called
  std::optional<Pattern> startPattern;  // startFrom()'s pattern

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
  GridPoint strokeAt{};  // where the pointer was last seen in the stroke
  std::optional<GridCell> strokeCell;  // the cell it was in, none when off the grid
  std::optional<Pattern> tileShown;    // the pattern the tiles view was last given
  IndexedImage tile;                   // its tile, as the PNG export draws it
  CellLook tileLooks[16][16]{};        // how its cells look there

  Graphics& gfx;
  Console& con;
  FileStatusView& fileStatus;
  TilesView& tiles;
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
