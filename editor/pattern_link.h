#pragma once
// A pattern as the fragment of a link, to open in the page. Two forms, each a tag, then
// base64url (RFC 4648, no padding) of the cells column by column and a Fletcher-16 check
// of them, so that a link cut short or mistyped is refused rather than loaded wrong:
//
//   p1  a byte a cell, colour << 4 | style: every colour and style 0-15 (346 characters)
//   p2  colour, then style, of every cell as 16-bit big-endian numbers (1370 characters)
//
// The short form is written whenever the pattern fits it.
#include <string>
#include <string_view>

#include "pattern_file.h"

namespace patedit {

std::string patternLink(const Pattern& pattern);

// Reads a fragment written by patternLink (without its '#'). False with `error`, a
// sentence's end ("it is cut short ..."), when it is no such fragment; `pattern` is then
// unchanged.
bool readPatternLink(std::string_view fragment, Pattern& pattern, std::string& error);

}  // namespace patedit
