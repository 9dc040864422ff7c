// The main window as the first-run wizard sees it, for the wizard's tests
// and screenshots: folders kept and counted, languages counted.
#ifndef KIV_APP_FORMS_TESTS_FIRST_RUN_HOST_DOUBLE_H
#define KIV_APP_FORMS_TESTS_FIRST_RUN_HOST_DOUBLE_H

#include <functional>
#include <string>

#include "app/forms/first_run.h"

namespace kiv::app::test {

class WizardHost : public TKivFirstRunHost {
 public:
  void GetFolders(std::string& t, std::string& f) const override {
    t = time_shift;
    f = film_archive;
  }
  void SetFolders(const std::string& t, const std::string& f) override {
    time_shift = t;
    film_archive = f;
    ++folders_set;
  }
  void ApplyLanguage() override {
    ++languages;
    if (on_language) on_language();
  }
  IAudioMixer* Mixer() const override { return mixer; }
  TfKivChannels* ChannelWindow() const override { return channels; }

  std::string time_shift = "C:\\KIV\\TimeShift\\", film_archive = "C:\\KIV\\FilmArchive\\";
  int folders_set = 0, languages = 0;
  IAudioMixer* mixer = nullptr;      // not owned
  TfKivChannels* channels = nullptr;  // not owned
  std::function<void()> on_language;  // what re-localising every window does
};

// The wizard of that window handle among the application's forms, or null.
inline TfKivFirstRunWizard* WizardOf(HWND h) {
  for (forms::Form* f : forms::Application::Instance().Forms())
    if (f->Handle() == h) return static_cast<TfKivFirstRunWizard*>(f);
  return nullptr;
}

}  // namespace kiv::app::test

#endif
