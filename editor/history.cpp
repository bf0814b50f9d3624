#include "history.h"

namespace patedit {

void History::restart(const Pattern& now) {
  if (ring_.empty()) ring_.resize(1);
  first_ = 0;
  count_ = 1;
  current_ = 0;
  ring_[0] = now;
}

History::History() { restart(Pattern{}); }

bool History::commit(const Pattern& now) {
  if (at(current_) == now) return false;
  count_ = current_ + 1;  // what could be redone goes
  if (count_ == kSteps + 1) {
    first_ = (first_ + 1) % ring_.size();  // the oldest goes
    --count_;
  }
  if (count_ == ring_.size()) {
    // The ring is in order while it grows: it is full only once it has all kSteps + 1,
    // in one allocation of 1 MB.
    ring_.reserve(kSteps + 1);
    ring_.push_back(now);
  } else {
    at(count_) = now;
  }
  current_ = count_++;
  return true;
}

bool History::undo(Pattern& pattern) {
  if (current_ == 0) return false;
  pattern = at(--current_);
  return true;
}

bool History::redo(Pattern& pattern) {
  if (current_ + 1 == count_) return false;
  pattern = at(++current_);
  return true;
}

}  // namespace patedit
