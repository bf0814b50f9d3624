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

// libwayland looks for a compositor through WAYLAND_SOCKET, a WAYLAND_DISPLAY that is a
// path, or an absolute XDG_RUNTIME_DIR; with none it fails at once.
TEST(VideoDriver, WaylandNeedsASocketOrARuntimeDirectory) {
  EXPECT_TRUE(waylandCanConnect("5", nullptr, nullptr));
  EXPECT_TRUE(waylandCanConnect(nullptr, "/run/user/1000/wayland-0", nullptr));
  EXPECT_TRUE(waylandCanConnect(nullptr, nullptr, "/run/user/1000"));
  EXPECT_TRUE(waylandCanConnect(nullptr, "wayland-1", "/tmp/runtime"));
  EXPECT_FALSE(waylandCanConnect(nullptr, nullptr, nullptr));
  EXPECT_FALSE(waylandCanConnect(nullptr, "wayland-0", nullptr));
  EXPECT_FALSE(waylandCanConnect(nullptr, nullptr, "run/user/1000"));
  EXPECT_FALSE(waylandCanConnect(nullptr, nullptr, ""));
}

}  // namespace
}  // namespace patedit
