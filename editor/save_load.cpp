// The S and L commands: the pattern to and from a named file.
#include <cstdio>

#include "editor.h"
#include "file_stamp.h"
#include "pattern_file.h"
#include "preserving_write.h"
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

// Whether the regular file `name` holds bytes that a load refuses (FILE missmach):
// such a file is not a pattern, and no save may take its place.
bool holdsNonPattern(const char* name) {
  std::FILE* f = openRegular(name);
  if (!f) return false;
  const int first = std::fgetc(f);
  bool refused = false;
  if (first != EOF) {
    std::ungetc(first, f);
    PatternReader reader([f](char* buffer, size_t size) { return std::fread(buffer, 1, size, f); });
    refused = readHeader(reader) == ReadResult::kRefused;
  }
  std::fclose(f);
  return refused;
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
  con.gets(filename, kNameLine);  // at the end of input the last name is used
  if (const char* why = saveRefusal()) {
    showFailure(con, notice, texts::kSaveError);
    fileStatus.showNote(why);
    return;
  }
  std::string why;
  if (!replaceFile(disk, filename, writePattern(pattern), &why)) {
    showFailure(con, notice, texts::kSaveError);
    if (!why.empty()) fileStatus.showNote(why);  // a backup in the way, another save at work
    return;
  }
  if (const std::optional<FileStamp> written = stampOf(filename)) {
    onDisk = FileOnDisk{filename, *written, false};
  }
  showFile();
}

// Why the file `filename` must not be replaced, or null when it may: a file that is
// not a pattern, or the file last loaded or saved when another program has changed it
// since. That change is told once: the next save of it replaces it.
const char* Editor::saveRefusal() {
  const std::optional<FileStamp> now = stampOf(filename);
  if (!now) return nullptr;  // a new file, or one the save itself refuses
  if (holdsNonPattern(filename)) return texts::kNotAPattern;
  if (onDisk && (onDisk->name == filename || onDisk->stamp.sameFile(*now)) &&
      onDisk->stamp != *now) {
    const bool loaded = onDisk->loaded;
    onDisk = FileOnDisk{filename, *now, loaded};
    return loaded ? texts::kChangedSinceLoad : texts::kChangedSinceSave;
  }
  return nullptr;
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
  con.gets(filename, kNameLine);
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
  if (const std::optional<FileStamp> read = stampOf(fp)) onDisk = FileOnDisk{filename, *read, true};
  showFile();
}

// The frontend shows the file just loaded or saved, which the pattern now matches.
void Editor::showFile() {
  saved = pattern;
  const bool keptShown = fileShown.kept;  // an earlier run's pattern is still kept
  fileShown = {filename, false, modes()};
  fileShown.kept = keptShown;
  fileStatus.showFileStatus(fileShown);
  fileStatus.noteNoLongerHolds();
}

}  // namespace patedit
