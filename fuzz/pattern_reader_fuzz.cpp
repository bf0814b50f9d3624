// libFuzzer target: arbitrary bytes as a pattern file (see checkPatternBytes).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader gets libFuzzer's own buffer, so a read past the input is a heap overflow.
  const std::string failure =
      patedit::fuzz::checkPatternBytes({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "pattern reader: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
