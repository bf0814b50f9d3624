// Which of SDL's video drivers count as a display.
#include "video_driver.h"

#include <gtest/gtest.h>

namespace patedit {
namespace {

TEST(VideoDriver, OnlyDriversThatShowAPictureCount) {
  for (const char* seen : {"x11", "wayland", "KMSDRM", "kmsdrm", "RPI", "vivante", "directfb"}) {
    EXPECT_TRUE(givesVisibleWindow(seen)) << seen;
  }
  for (const char* unseen : {"dummy", "offscreen", "evdev", "", "x11 ", "unknown"}) {
    EXPECT_FALSE(givesVisibleWindow(unseen)) << unseen;
  }
  EXPECT_FALSE(givesVisibleWindow(nullptr));
}

}  // namespace
}  // namespace patedit
