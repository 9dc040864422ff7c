// The splash window: our own picture while the main window starts the
// engine, with the newest log line written on it.
#ifndef KIV_APP_FORMS_SPLASH_H
#define KIV_APP_FORMS_SPLASH_H

#include "app/components/small_components.h"
#include "app/forms/windows.h"

namespace kiv::app {

class TfKivSplash : public forms::Form {
 public:
  static constexpr int kPictureWidth = 560, kPictureHeight = 403;
  explicit TfKivSplash(forms::Component* owner);
  ~TfKivSplash() override;
  // GUI thread.
  void ShowInfo(const std::string& text);

  forms::Image* Image;
  TTeSpecialLabel* lInfo;
};

// The splash picture: a 24-bit bitmap of kPictureWidth x kPictureHeight.
HBITMAP MakeSplashPicture();

}  // namespace kiv::app

#endif
