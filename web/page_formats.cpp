// The page's other ways in and out of a pattern, through the desktop tools' own code:
// C source as `patedit-png --format c` writes it, a picture imported as
// `patedit-png --import` reads it, a palette file as `--palette` takes it, and a link
// that carries the pattern.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "c_source.h"
#include "page_files.h"
#include "palette.h"
#include "pattern_import.h"
#include "pattern_link.h"
#include "png_export.h"
#include "png_header.h"
#include "tool_io.h"

namespace {

// What the tools say of the file `name` after it is read, as the page says it: each
// note a sentence after the name, ended; null when there are none. From malloc.
char* notesOf(const char* name, const std::vector<std::string>& notes) {
  std::string said;
  for (const std::string& note : notes) {
    if (!said.empty()) said += ' ';
    said += std::string(name) + ": " + note + ".";
  }
  return said.empty() ? nullptr : patedit::mallocCopy(said);
}

// Whether `name` ends with `extension` (lower case), in any case of ASCII letters.
bool endsAnyCase(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  const std::string_view end = name.substr(name.size() - extension.size());
  return std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

}  // namespace

extern "C" {

// The C source of the stored pattern `name`, from malloc that the caller frees, its
// length in *size; null when the file is no pattern.
EMSCRIPTEN_KEEPALIVE char* patedit_c_source(const char* name, int* size) {
  *size = 0;
  patedit::Pattern pattern;
  if (!patedit::readStoredPattern(name, pattern)) return nullptr;
  return patedit::mallocCopy(patedit::cSource(pattern, patedit::cIdentifier(name)), size);
}

// The link fragment (without '#') of the stored pattern `name`, from malloc; null when
// the file is no pattern.
EMSCRIPTEN_KEEPALIVE char* patedit_link(const char* name) {
  patedit::Pattern pattern;
  if (!patedit::readStoredPattern(name, pattern)) return nullptr;
  return patedit::mallocCopy(patedit::patternLink(pattern));
}

// What a file copied in as `name`, beginning with the `size` bytes `head`, is taken
// for: "picture" (a PNG, by its name or its signature), "palette" (by its name or its
// first line), else "pattern", stored as it is. A static string.
EMSCRIPTEN_KEEPALIVE const char* patedit_file_kind(const char* name, const char* head, int size) {
  const std::string_view bytes(head, static_cast<size_t>(size));
  if (endsAnyCase(name, ".png") || patedit::hasPngSignature(bytes)) return "picture";
  if (endsAnyCase(name, ".gpl") || patedit::startsAsPalette(bytes)) return "palette";
  return "pattern";
}

// How many first bytes of a file patedit_file_kind needs to tell its kind.
EMSCRIPTEN_KEEPALIVE int patedit_file_head() {
  return static_cast<int>(std::max(patedit::kPngSignature.size(), patedit::kPaletteHeadBytes));
}

// The most bytes of a file of `kind` (as patedit_file_kind names it) that are read, as
// patedit-png reads at most: a picture or a palette; 0 for another kind.
EMSCRIPTEN_KEEPALIVE int patedit_file_limit(const char* kind) {
  const std::string_view k = kind;
  if (k == "picture") return static_cast<int>(patedit::kMaxImageFile);
  if (k == "palette") return static_cast<int>(patedit::kMaxPaletteFile);
  return 0;
}

// Writes the pattern of the link fragment `fragment` as a pattern file at `path`. Null
// when done; else why not, the end of a sentence, from malloc.
EMSCRIPTEN_KEEPALIVE char* patedit_link_file(const char* fragment, const char* path) {
  patedit::Pattern pattern;
  std::string error;
  if (!patedit::readPatternLink(fragment, pattern, error)) return patedit::mallocCopy(error);
  const std::string bytes = patedit::writePattern(pattern);
  std::FILE* f = std::fopen(path, "wb");
  bool written = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f != nullptr && std::fclose(f) != 0) written = false;
  return written ? nullptr : patedit::mallocCopy("it could not be written out");
}

// The name a picture copied in as `name` is stored under, from malloc: NAME.pat, as
// `patedit-png --import` names what it writes, but for a name with .pat already, which
// is kept (the page stores no picture that the pattern could be written over).
EMSCRIPTEN_KEEPALIVE char* patedit_import_name(const char* name) {
  const std::string n = name;
  if (n.size() > 4 && n.ends_with(".pat")) return patedit::mallocCopy(n);
  return patedit::mallocCopy(patedit::defaultOutputName(n, ".pat"));
}

// Reads the palette file `name` of `size` bytes into 16 colours 0xRRGGBB at `colours`,
// with in *note what `--palette` says of the colours left out (notesOf). Null when done;
// else the message, naming the file, from malloc.
EMSCRIPTEN_KEEPALIVE char* patedit_palette(const char* name, const char* text, int size,
                                          uint32_t* colours, char** note) {
  *note = nullptr;
  if (static_cast<size_t>(size) > patedit::kMaxPaletteFile) {
    return patedit::mallocCopy(std::string(name) + ": larger than " +
                               std::to_string(patedit::kMaxPaletteFile) + " bytes: not a palette file");
  }
  patedit::Palette palette;
  std::string error;
  std::string left;
  if (!patedit::parsePalette(std::string_view(text, static_cast<size_t>(size)), palette, error, left)) {
    return patedit::mallocCopy(std::string(name) + ": " + error);
  }
  for (size_t i = 0; i < palette.size(); ++i) colours[i] = palette[i].packed();
  if (!left.empty()) *note = notesOf(name, {left});
  return nullptr;
}

// Why the bytes of the picture `name` are no whole PNG to import, as patedit-png says it
// (its header, its chunks and their CRCs, image data and an end), from malloc; null
// when they are one, for the browser to decode. Every browser thus refuses the same
// files, whatever its decoder makes of a damaged one.
EMSCRIPTEN_KEEPALIVE char* patedit_png_refusal(const char* name, const char* bytes, int size) {
  std::string error;
  if (patedit::checkPngFile(std::string_view(bytes, static_cast<size_t>(size)),
                            patedit::kMaxImageSide, error))
    return nullptr;
  return patedit::mallocCopy(std::string(name) + ": " + error);
}

// Imports the picture `name`, decoded as `width` x `height` RGBA pixels, in the 16
// colours `palette` (null for the editor's). Returns 0 with the pattern file's bytes in
// *text and in *notes what `patedit-png --import` says of the cells approximated and
// the transparent pixels (notesOf); or -1 with the message in *text, null when the
// memory would not hold the picture. *text is from malloc.
EMSCRIPTEN_KEEPALIVE int patedit_import(const char* name, const uint8_t* rgba, int width,
                                        int height, const uint32_t* palette, char** text,
                                        char** notes) {
  *notes = nullptr;
  patedit::DecodedPng image;
  image.width = width;
  image.height = height;
  patedit::Imported imported;
  std::string error;
  try {
    image.rgba.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!patedit::importPicture(image, patedit::pagePaletteOf(palette), imported, error)) {
      *text = patedit::mallocCopy(std::string(name) + ": " + error);
      return -1;
    }
  } catch (const std::bad_alloc&) {
    *text = nullptr;  // the page says the picture is too large for its memory
    return -1;
  }
  *text = patedit::mallocCopy(patedit::writePattern(imported.pattern));
  *notes = notesOf(name, patedit::importNotes(imported));
  return 0;
}

}  // extern "C"
