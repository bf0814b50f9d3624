// The stored patterns as PNG downloads (to come with the PNG export for the page).
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" {

EMSCRIPTEN_KEEPALIVE uint8_t* patedit_png(const char* name, int* size) {
  (void)name;
  *size = 0;
  return nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* patedit_png_name(const char* name) {
  (void)name;
  return "pattern.png";
}

}  // extern "C"
