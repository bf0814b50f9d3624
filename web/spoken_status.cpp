#include "spoken_status.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "font/font.h"
#include "texts.h"
#include "utf8.h"

namespace patedit {

namespace {

// The column where the editor writes all its texts.
constexpr int kTextColumn = 67;

// A question or message the editor writes, one string a row, and its words.
struct Said {
  const char* rows[3];
  size_t count;
  const char* words;
};

constexpr Said kSaid[] = {
    {{texts::kClearAsk}, 1, "Clear all?"},
    {{texts::kFillAsk[0], texts::kFillAsk[1], texts::kFillAsk[2]}, 3,
     "Fill all with the current colour and style?"},
    {{texts::kYesNo}, 1, "y or n."},
    {{texts::kClearYesNo}, 1, "y or n."},
    {{texts::kSaveAsk}, 1, "SAVE??"},
    {{texts::kLoadAsk}, 1, "LOAD??"},
    {{texts::kFilename}, 1, "filename??"},
    {{texts::kNoFile}, 1, "NO FILE."},
    {{texts::kMismatch}, 1, "FILE missmach."},
    {{texts::kSaveError}, 1, "SAVE ERROR."},
};

// The values of the status panel, by the text before each number.
struct Value {
  int row;
  const char* format;
  const char* words;
};

constexpr Value kValues[] = {
    {7, texts::kX, "X"},
    {8, texts::kY, "Y"},
    {9, texts::kStyle, "style"},
    {10, texts::kColor, "colour"},
    {12, texts::kHereColor, "cell colour"},
    {13, texts::kHereStyle, "cell style"},
};

// The Shift-JIS bytes of a row from `col` to its end, without the blanks at its end.
std::string rowBytes(const TextLayer& text, int row, int col) {
  std::string bytes;
  for (int c = col; c <= TextLayer::kCols; ++c) bytes += static_cast<char>(text.at(c, row));
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  return bytes;
}

std::string_view trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string utf8Of(std::string_view sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<uint8_t>(sjis[i]);
    int code = b;
    if (font::isLead(b) && i + 1 < sjis.size()) code = b << 8 | static_cast<uint8_t>(sjis[++i]);
    const char32_t ch = font::unicodeOf(code);
    if (ch) appendUtf8(out, ch);
  }
  return out;
}

void append(std::string& out, std::string_view words) {
  if (words.empty()) return;
  if (!out.empty()) out += ' ';
  out += words;
}

}  // namespace

std::string spokenStatus(const TextLayer& text) {
  std::string out;
  // Rows 1-6: the questions, the typed name and the messages.
  std::string rows[7];
  for (int row = 1; row <= 6; ++row) rows[row] = rowBytes(text, row, 1);
  const auto said = [&rows](int row) -> const Said* {
    for (const Said& s : kSaid) {
      bool all = row + static_cast<int>(s.count) <= 7;
      for (size_t r = 0; r < s.count && all; ++r) all = trimmed(rows[row + static_cast<int>(r)]) == trimmed(s.rows[r]);
      if (all) return &s;
    }
    return nullptr;
  };
  for (int row = 1; row <= 6; ++row) {
    if (const Said* s = said(row)) {
      append(out, s->words);
      row += static_cast<int>(s->count) - 1;
      continue;
    }
    // Other text, such as the name being typed: a row written up to its last column
    // goes on in the next.
    std::string line = rows[row];
    while (rows[row].size() == TextLayer::kCols && row < 6 && !said(row + 1)) line += rows[++row];
    append(out, utf8Of(trimmed(line)));
  }
  std::string values;
  for (const Value& v : kValues) {
    std::string bytes = rowBytes(text, v.row, kTextColumn);
    // A number too long for the row's last columns (a link's 32767) goes on at the
    // start of the next row, where the text layer wraps it: its digits there are its.
    if (bytes.size() == TextLayer::kCols - kTextColumn + 1 && v.row < TextLayer::kRows) {
      const std::string next = rowBytes(text, v.row + 1, 1);
      size_t digits = 0;
      while (digits < next.size() && next[digits] >= '0' && next[digits] <= '9') ++digits;
      bytes += next.substr(0, digits);
    }
    const std::string_view label(v.format, std::strchr(v.format, '%') - v.format);
    if (bytes.compare(0, label.size(), label) != 0) continue;
    char* end = nullptr;
    const long n = std::strtol(bytes.c_str() + label.size(), &end, 10);
    if (end == bytes.c_str() + label.size() || *end != '\0') continue;
    values += values.empty() ? "" : ", ";
    values += v.words;
    values += ' ';
    values += std::to_string(n);
  }
  if (!values.empty()) append(out, values + '.');
  return out;
}

}  // namespace patedit
