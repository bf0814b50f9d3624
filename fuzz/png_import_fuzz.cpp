// libFuzzer target: arbitrary bytes as a PNG, decoded and imported (see checkPngImport).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The decoder gets libFuzzer's own buffer, so a read past the input is a heap overflow.
  const std::string failure =
      patedit::fuzz::checkPngImport({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "picture import: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
