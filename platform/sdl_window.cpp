/*
 * A window that never opens: open reports failure and waitKey throws InputEnded at once.
 */
#include "sdl_window.h"

namespace patedit {
SdlWindow::SdlWindow() = default;
SdlWindow::~SdlWindow() = default;
bool SdlWindow::open() { return false; }
void SdlWindow::close() {}
Key SdlWindow::waitKey(const Graphics&, const TextLayer&) { throw InputEnded(); }
}  // namespace patedit
