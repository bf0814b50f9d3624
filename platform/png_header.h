#pragma once
// What can be told of a PNG file before it is decoded, in a build with or without
// libpng: whether it is one, and whether its sides are within a limit.
#include <string>
#include <string_view>

namespace patedit {

// False with `error` when `bytes` do not begin as a PNG file, or its header gives a side
// longer than `maxSide`.
bool checkPngHeader(std::string_view bytes, int maxSide, std::string& error);

}  // namespace patedit
