#include "video_driver.h"

#include <strings.h>

#include <initializer_list>

namespace patedit {

bool givesVisibleWindow(const char* driver) {
  if (!driver) return false;
  for (const char* known : {"x11", "wayland", "KMSDRM", "RPI", "vivante", "directfb"}) {
    if (strcasecmp(driver, known) == 0) return true;
  }
  return false;
}

}  // namespace patedit
