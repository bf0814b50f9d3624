// libFuzzer target: arbitrary keys through the editor (see checkKeyStream).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string failure =
      patedit::fuzz::checkKeyStream({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "key stream: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
