#pragma once
// Where the pattern's picture goes when the user asks for one (Shift+F12): the window
// writes it as a file beside F12's screenshots; a display without files need not care.
namespace patedit {

struct IndexedImage;

class PictureView {
 public:
  virtual ~PictureView() = default;
  // The pattern drawn as patedit-png draws it by default, colour numbers.
  virtual void savePicture(const IndexedImage& picture) = 0;
};

}  // namespace patedit
