// The messages log: every error, warning and information line of the main
// program and the engine. Lines may be added from any thread; they wait in a
// pending list under the log's lock until the 300 ms timer on the GUI thread
// moves them into the list box.
#ifndef KIV_APP_FORMS_MESSAGES_LOG_H
#define KIV_APP_FORMS_MESSAGES_LOG_H

#include <mutex>

#include "app/components/form_placement.h"
#include "app/components/frame_rules.h"
#include "app/forms/windows.h"
#include "platform/forms/actions.h"
#include "platform/forms/controls.h"

namespace kiv::app {

class TfKivMessagesLog : public forms::Form {
 public:
  explicit TfKivMessagesLog(forms::Component* owner);
  ~TfKivMessagesLog() override;

  // From any thread.
  void LogError(const std::string& text, HRESULT code);
  void LogInfo(const std::string& text);
  void LogWarning(const std::string& text);
  void AddLine(const std::string& kind_word, const std::string& text, int kind, const std::string& code);

  void ApplyLanguage();
  // Moves the pending lines into the list (the timer's work).
  void TimerLogTimer(forms::Timer* sender);
  void aClearExecute(forms::Action*);
  void aSaveToFileExecute(forms::Action*);
  void aCopyExecute(forms::Action*);
  // Writes the list's lines to path, one a line; false when it cannot be written.
  bool SaveLines(const std::string& path) const;
  std::string AllText() const;

  forms::ListBox* lbMessages;
  forms::SpeedButton *sbSave, *sbClipboardCopy;
  forms::Action *aClear, *aSaveToFile, *aCopy;
  forms::PopupMenu* PopupMenu;
  forms::Timer* TimerLog;
  forms::SaveDialog SaveDialog;
  // Shows the log when an error is added; the configuration window's
  // "Open log window on error" sets it.
  bool ShowOnError = false;

 private:
  void DrawItem(forms::ListBox*, int index, HDC dc, const RECT& r, bool selected);
  std::mutex lock_;
  std::vector<forms::ListItem> pending_;
  std::string error_word_ = "ERROR", warning_word_ = "WARNING", info_word_ = "INFO";
};

// The message the log sends itself after new lines: select the last one.
constexpr UINT kMsgSelectLast = WM_USER + 3;

}  // namespace kiv::app

#endif
