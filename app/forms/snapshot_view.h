// The snapshot view: one frame of the live picture shown in a window, from
// which the user saves it as a 24-bit .bmp file or copies it to the
// clipboard. The picture comes from the recorder's grab (GrabSnapshot), as
// the file image of snapshot_image.h. Closing frees the window.
#ifndef KIV_APP_FORMS_SNAPSHOT_VIEW_H
#define KIV_APP_FORMS_SNAPSHOT_VIEW_H

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "kivcore.h"
#include "platform/forms/actions.h"
#include "platform/forms/controls.h"

namespace kiv::app {

// Grabs the recorder's current picture (YUY2 or UYVY) into a .bmp file
// image. E_FAIL when the frame's format is not one of the two or its size
// does not fit; the recorder's own error when the grab fails.
HRESULT GrabSnapshot(IRecorder* recorder, std::vector<uint8_t>* image);

class TfKivSnapshotView : public forms::Form {
 public:
  explicit TfKivSnapshotView(forms::Component* owner);
  ~TfKivSnapshotView() override;

  void ApplyLanguage();
  // Shows the picture of a .bmp file image; false (nothing changed) when
  // the image cannot be made into a bitmap.
  bool SetPicture(const std::vector<uint8_t>& image);
  bool HasPicture() const { return Image->Bitmap() != nullptr; }

  void sbSaveClick();
  void sbClipboardCopyClick();

  forms::Panel *ScrollBox, *pBottom;
  forms::Image* Image;
  forms::SpeedButton *sbSave, *sbClipboardCopy;
  forms::SaveDialog SavePictureDialog;
  // Runs the save dialog (the system's by default); true on OK.
  std::function<bool(forms::SaveDialog&)> RunSaveDialog;

 private:
  std::vector<uint8_t> image_;
};

}  // namespace kiv::app

#endif
