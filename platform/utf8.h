#pragma once
// UTF-8, the encoding of typed text and of file names.
#include <string>
#include <vector>

namespace patedit {

void appendUtf8(std::string& s, char32_t c);
// Appends \xNN (lower-case hex) for a byte that shows as no character.
void appendEscapedByte(std::string& s, unsigned char b);
// The characters of a UTF-8 text; a malformed sequence ends it.
std::vector<char32_t> decodeUtf8(const char* s);

}  // namespace patedit
