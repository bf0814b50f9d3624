// libFuzzer target: arbitrary bytes as a palette file (see checkPaletteBytes).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The parser gets libFuzzer's own buffer, so a read past the input is a heap overflow.
  const std::string failure =
      patedit::fuzz::checkPaletteBytes({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "palette parser: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
