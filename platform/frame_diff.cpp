#include "frame_diff.h"

#include <algorithm>
#include <utility>
#include <cstring>

#include "compose.h"

namespace patedit {

namespace {

constexpr int kGroups = kScreenWidth / kDiffGroup;
static_assert(kDiffGroup == sizeof(uint64_t), "a group is compared as one word");

}  // namespace

void diffBand(const uint8_t* before, const uint8_t* now, int band, std::vector<Area>& out,
              int left, int right) {
  const int g0 = left / kDiffGroup;
  const int g1 = right / kDiffGroup;
  std::array<int, kGroups> first;
  std::array<int, kGroups> last;
  std::fill(first.begin() + g0, first.begin() + g1, -1);
  std::fill(last.begin() + g0, last.begin() + g1, -1);
  const int y0 = band * kBandHeight;
  for (int y = y0; y < y0 + kBandHeight; ++y) {
    const uint8_t* f = now + static_cast<size_t>(y * kScreenWidth);
    const uint8_t* s = before + static_cast<size_t>(y * kScreenWidth);
    if (std::memcmp(f + left, s + left, static_cast<size_t>(right - left)) == 0) continue;
    for (int g = g0; g < g1; ++g) {
      uint64_t a = 0;
      uint64_t b = 0;
      std::memcpy(&a, f + g * kDiffGroup, kDiffGroup);
      std::memcpy(&b, s + g * kDiffGroup, kDiffGroup);
      if (a == b) continue;
      if (first[static_cast<size_t>(g)] < 0) first[static_cast<size_t>(g)] = y;
      last[static_cast<size_t>(g)] = y;
    }
  }
  for (int g = g0; g < g1;) {
    if (first[static_cast<size_t>(g)] < 0) {
      ++g;
      continue;
    }
    int top = first[static_cast<size_t>(g)];
    int bottom = last[static_cast<size_t>(g)];
    int end = g + 1;  // one past the last changed group of this run
    for (int n = end; n < g1 && n <= end + kMergeGap; ++n) {
      if (first[static_cast<size_t>(n)] < 0) continue;
      top = std::min(top, first[static_cast<size_t>(n)]);
      bottom = std::max(bottom, last[static_cast<size_t>(n)]);
      end = n + 1;
    }
    out.push_back({g * kDiffGroup, top, (end - g) * kDiffGroup, bottom - top + 1});
    g = end;
  }
}

// The columns of band `band` to compose again, [*left, *right) in whole groups: what
// the graphics drew on since `seen`, the text from one cell before its first change to
// the end of the row (a changed byte can pair the characters after it anew), and the
// cells the cursor left and reached.
void FrameDiff::columnsToCompose(const Graphics& graphics, const TextLayer& text, int band,
                                 bool textChanged, int cursor, int* left, int* right,
                                 int* wholeLeft, int* wholeRight) const {
  *wholeLeft = *wholeRight = 0;
  int l = kScreenWidth;
  int r = 0;
  const auto widen = [&](int a, int b) {
    l = std::min(l, a);
    r = std::max(r, b);
  };
  const uint32_t seen = bandWritesSeen_[static_cast<size_t>(band)];
  int gl = 0;
  int gr = 0;
  if (graphics.bandWrites(band) != seen) {
    gr = kScreenWidth;
    if (!graphics.bandColumns(band, seen, &gl, &gr)) {
      gl = 0;
      gr = kScreenWidth;
    }
    widen(gl, gr);
  }
  const uint8_t* now = text.cells() + band * TextLayer::kCols;
  const uint8_t* before = &textSeen_[static_cast<size_t>(band * TextLayer::kCols)];
  for (int col = 0; textChanged && col < TextLayer::kCols; ++col) {
    if (now[col] != before[col]) {
      widen(std::max(0, col - 1) * 8, kScreenWidth);
      break;
    }
  }
  for (const int cell : {cursor, cursorSeen_}) {
    if (cell >= 0 && cell / TextLayer::kCols == band) {
      const int x = cell % TextLayer::kCols * 8;
      widen(x, x + 8);
    }
  }
  // Where the graphics drew the band whole, every pixel is new: a compare would find
  // them all changed.
  if (gl < gr && graphics.bandFilled(band, seen, gl, gr)) {
    *wholeLeft = gl / kDiffGroup * kDiffGroup;
    *wholeRight = (gr + kDiffGroup - 1) / kDiffGroup * kDiffGroup;
  }
  *left = l / kDiffGroup * kDiffGroup;
  *right = std::max(*left, (r + kDiffGroup - 1) / kDiffGroup * kDiffGroup);
}

void FrameDiff::copy(const Area& area) {
  for (int y = area.y; y < area.y + area.h; ++y) {
    const size_t at = static_cast<size_t>(y * kScreenWidth + area.x);
    std::memcpy(&shown_[at], &next_[at], static_cast<size_t>(area.w));
  }
}

void FrameDiff::assumeShown(const uint8_t* frame) {
  std::memcpy(shown_.get(), frame, kPixels);
  known_ = true;
  graphicsSeen_ = nullptr;  // nothing is known of the layers: every band is composed
}

const std::vector<Area>& FrameDiff::update(const Graphics& graphics, const TextLayer& text) {
  changed_.clear();
  const int cursor =
      text.cursorShown() ? (text.wherey() - 1) * TextLayer::kCols + text.wherex() - 1 : -1;
  const auto cursorBand = [](int cell) { return cell < 0 ? -1 : cell / TextLayer::kCols; };
  const bool sameGraphics = known_ && graphicsSeen_ == &graphics;
  const bool sameText = textSeenIn_ == &text;
  int wholeAbove = -1;  // the index in changed_ of the band above's whole rectangle
  // The bands of the cursor's cells now and before, when it moved.
  const int cursorMovedIn = cursor != cursorSeen_ ? cursorBand(cursor) : -1;
  const int cursorMovedFrom = cursor != cursorSeen_ ? cursorBand(cursorSeen_) : -1;
  for (int band = 0; band < kBands; ++band) {
    const size_t cells = static_cast<size_t>(band * TextLayer::kCols);
    const uint32_t writes = graphics.bandWrites(band);
    const uint32_t rowChanges = text.rowChanges(band);
    const bool written = !sameText || rowChanges != rowChangesSeen_[static_cast<size_t>(band)];
    const bool drawn = !sameGraphics || writes != bandWritesSeen_[static_cast<size_t>(band)];
    if (!written && !drawn && band != cursorMovedIn && band != cursorMovedFrom) {
      bands_[static_cast<size_t>(band)] = false;
      continue;
    }
    const bool textChanged =
        written && std::memcmp(text.cells() + cells, &textSeen_[cells], TextLayer::kCols) != 0;
    rowChangesSeen_[static_cast<size_t>(band)] = rowChanges;
    const bool dirty = drawn || textChanged || band == cursorMovedIn || band == cursorMovedFrom;
    bands_[static_cast<size_t>(band)] = dirty;
    if (!dirty) continue;
    int left = 0;
    int right = kScreenWidth;
    int wholeLeft = 0;  // [wholeLeft, wholeRight): the columns drawn whole
    int wholeRight = 0;
    if (sameGraphics) {
      columnsToCompose(graphics, text, band, textChanged, cursor, &left, &right, &wholeLeft,
                       &wholeRight);
    }
    bandWritesSeen_[static_cast<size_t>(band)] = writes;
    if (textChanged) std::memcpy(&textSeen_[cells], text.cells() + cells, TextLayer::kCols);
    const int aboveWhole = wholeAbove;
    wholeAbove = -1;
    if (left == right) continue;
    if (!known_) {
      composeColumns(graphics, text, glyphs_, next_.get(), band, left, right);
      copy({left, band * kBandHeight, right - left, kBandHeight});
      continue;
    }
    if (wholeLeft < wholeRight) {
      // Composed straight into the frame shown and given without a compare; below the
      // band above's rectangle of the same columns, it makes that one taller.
      composeColumns(graphics, text, glyphs_, shown_.get(), band, wholeLeft, wholeRight);
      const Area area{wholeLeft, band * kBandHeight, wholeRight - wholeLeft, kBandHeight};
      Area* above = aboveWhole >= 0 ? &changed_[static_cast<size_t>(aboveWhole)] : nullptr;
      if (above && above->x == area.x && above->w == area.w && above->y + above->h == area.y) {
        above->h += area.h;
        wholeAbove = aboveWhole;
      } else {
        changed_.push_back(area);
        wholeAbove = static_cast<int>(changed_.size()) - 1;
      }
    } else {
      wholeLeft = wholeRight = right;
    }
    // The rest is compared: outside the rectangles found the frame shown is the frame
    // composed already.
    for (const auto& [from, to] : {std::pair{left, wholeLeft}, std::pair{wholeRight, right}}) {
      if (from >= to) continue;
      composeColumns(graphics, text, glyphs_, next_.get(), band, from, to);
      const size_t found = changed_.size();
      diffBand(shown_.get(), next_.get(), band, changed_, from, to);
      for (size_t i = found; i < changed_.size(); ++i) copy(changed_[i]);
    }
  }
  graphicsSeen_ = &graphics;
  textSeenIn_ = &text;
  cursorSeen_ = cursor;
  if (!known_) changed_.push_back({0, 0, kScreenWidth, kScreenHeight});
  known_ = true;
  return changed_;
}

}  // namespace patedit
