// The S and L commands: the pattern to and from a named file.
#include <cstdio>

#include "editor.h"
#include "pattern_file.h"
#include "texts.h"

namespace patedit {

namespace {

// A failure message, alone on the text layer until the next key: the prompt and the
// name typed, however far past column 80 it wrapped, go first.
void showFailure(Console& con, int16_t& notice, const char* message) {
  con.clrscr();
  con.gotoxy(67, 6);
  con.printf(message);
  notice = 1;
}

}  // namespace

void Editor::saveCommand() {
  con.gotoxy(67, 2);
  con.cprintf(texts::kSaveAsk);
  con.gotoxy(67, 3);
  con.cprintf(texts::kYesNo);
  if (confirm()) save();
  if (!notice) con.clrscr();
}

void Editor::save() {
  con.gotoxy(67, 4);
  con.printf(texts::kFilename);
  con.gotoxy(67, 5);
  con.gets(filename, sizeof filename);  // at the end of input the last name is used
  if (!replaceFile(disk, filename, writePattern(pattern))) {
    showFailure(con, notice, texts::kSaveError);
    return;
  }
  showFile();
}

void Editor::loadCommand() {
  con.gotoxy(67, 2);
  con.printf(texts::kLoadAsk);
  con.gotoxy(67, 3);
  con.printf(texts::kYesNo);
  if (confirm()) {
    load();
    if (fp) {
      std::fclose(fp);
      fp = nullptr;
    }
  }
  if (!notice) con.clrscr();
  yajirusi();
}

void Editor::load() {
  con.gotoxy(67, 4);
  con.printf(texts::kFilename);
  con.gotoxy(67, 5);
  con.gets(filename, sizeof filename);
  loadNamed();
}

// Loads `filename`, or shows why it cannot.
void Editor::loadNamed() {
  fp = openRegular(filename);
  if (!fp) {
    showFailure(con, notice, texts::kNoFile);
    return;
  }
  gfx.cleardevice();
  con.clrscr();
  allfill = 1;
  flame();
  PatternReader reader([this](char* buffer, size_t size) {
    return std::fread(buffer, 1, size, fp);
  });
  if (readHeader(reader) == ReadResult::kRefused) {
    con.printf(texts::kMismatch);
    notice = 1;
    repaintAll();  // the pattern is unchanged: show it over the fresh grid
    return;
  }
  for (c = 0; c < 16; ++c) {
    for (cc = 0; cc < 16; ++cc) {
      reader.record(pattern.place[c][cc], pattern.placestyle[c][cc]);
      fill();
    }
  }
  allfill = 0;
  showFile();
}

// The frontend shows the file just loaded or saved, which the pattern now matches.
void Editor::showFile() {
  saved = pattern;
  fileShown = {filename, false, modes()};
  fileStatus.showFileStatus(fileShown);
}

}  // namespace patedit
