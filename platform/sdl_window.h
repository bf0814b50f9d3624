#pragma once
// The editor's screen in an SDL2 window.
#include "display.h"

namespace patedit {

class SdlWindow : public Display {
 public:
  SdlWindow();
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool open() override;
  void close() override;
  Key waitKey(const Graphics& graphics, const TextLayer& text) override;
};

}  // namespace patedit
