#pragma once
// What can be told of a PNG file before it is decoded, in a build with or without
// libpng: whether it is one, whether its sides are within a limit, and whether it is
// whole. The page checks a picture with it before the browser decodes it, and
// patedit-png before libpng does, so that both refuse the same files in the same words.
#include <cstdint>
#include <string>
#include <string_view>

namespace patedit {

// The bytes every PNG file begins with, and whether `bytes` begin with them.
constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
inline bool hasPngSignature(std::string_view bytes) { return bytes.starts_with(kPngSignature); }

// False with `error` when `bytes` do not begin as a PNG file, or its header gives a side
// longer than `maxSide`.
bool checkPngHeader(std::string_view bytes, int maxSide, std::string& error);

// checkPngHeader, and then the file's structure: whole chunks, each with a good CRC, the
// first IHDR, image data (IDAT) and an IEND chunk. False with `error` ("not a readable
// PNG file (...)", saying what is wrong) otherwise. What follows IEND is not read.
bool checkPngFile(std::string_view bytes, int maxSide, std::string& error);

// The CRC-32 of PNG chunks (ISO 3309, polynomial 0xEDB88320) of `bytes`.
uint32_t pngCrc32(std::string_view bytes);

}  // namespace patedit
