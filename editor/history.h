#pragma once
// The patterns an undo and a redo give back: every pattern the editor had at the end
// of a step, the oldest dropped past kSteps, as values (a step is one Pattern, 1 KB).
#include <cstddef>
#include <vector>

#include "pattern_file.h"

namespace patedit {

class History {
 public:
  // Steps that can be undone at most: 1000 patterns of 1 KB, and the one now.
  static constexpr size_t kSteps = 1000;

  // Starts from the empty pattern.
  History();

  // Starts again from `now`, with nothing to undo or redo.
  void restart(const Pattern& now);
  // Ends a step: when `now` differs from the pattern of the last step, it is the new
  // one, and what could be redone is dropped. True when it was a change.
  bool commit(const Pattern& now);
  // The pattern before the last step, into `pattern`; false (and `pattern` left as it
  // is) when there is nothing to undo.
  bool undo(Pattern& pattern);
  // The pattern of the step undone last, into `pattern`; false when there is none.
  bool redo(Pattern& pattern);

  size_t undoable() const { return current_; }
  size_t redoable() const { return count_ - 1 - current_; }
  // The memory the patterns take.
  size_t bytes() const { return ring_.capacity() * sizeof(Pattern); }

 private:
  Pattern& at(size_t i) { return ring_[(first_ + i) % ring_.size()]; }

  // The patterns kept, oldest at first_, in a ring that grows to kSteps + 1.
  std::vector<Pattern> ring_;
  size_t first_ = 0;
  size_t count_ = 0;    // patterns kept
  size_t current_ = 0;  // which of them the editor shows, counted from the oldest
};

}  // namespace patedit
