#pragma once
// The editor's inputs as the page's script queues them: one int each, so that a key,
// once asked of the key table, is a number to look up, and a pointer event one too.
#include "display.h"

namespace patedit {

// A key: its code, and its character or its addition (a key of an addition types
// nothing). Never negative.
int pageInputOfKey(const Key& key);
// A pointer event at screen pixel (x, y), each kept within one pixel beside the
// screen. Never negative.
int pageInputOfPointer(const Pointer& pointer);
// The input back.
Key keyOfPageInput(int input);

}  // namespace patedit
