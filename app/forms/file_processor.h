// The offline ad detection window: runs the engine's advertisement detector
// over a recording in a small modal window with a progress bar, the count of
// blocks found so far and an Abort button.
#ifndef KIV_APP_FORMS_FILE_PROCESSOR_H
#define KIV_APP_FORMS_FILE_PROCESSOR_H

#include <memory>

#include "app/components/event_handler.h"
#include "platform/forms/actions.h"
#include "platform/forms/controls.h"

namespace kiv::app {

class TfKivFileProcessor;
// The ad detection window while one runs (one at a time in the program).
extern TfKivFileProcessor* fKivFileProcessor;

// How a run ended.
enum class DetectionOutcome {
  kNotStarted,  // the processor could not be made, connected or started: no window was shown
  kCompleted,   // the file was scanned to its end (EC_COMPLETE)
  kUnfinished,  // Abort, or the graph stopped on an error (EC_ERRORABORT)
};

class TfKivFileProcessor : public forms::Form {
 public:
  explicit TfKivFileProcessor(forms::Component* owner);
  ~TfKivFileProcessor() override;

  // Starts the detection of pass (1 scenes, 2 advertisement blocks) on
  // file_name and shows the window modally until the scan ends or the user
  // aborts.
  DetectionOutcome Run(const std::string& file_name, long pass);
  // Check black borders (on, threshold): handed to the detector when set.
  // The configuration window's Record sheet sets it; without it none is.
  static bool HaveBorderCheck;
  static long BorderCheck, BorderThreshold;

  void ActionAbortOperationExecute(forms::Action*);
  void ehProcessorProgressBegin(long begin, long end, long pos);
  void ehProcessorProgress(long pos);
  void ehProcessorDsMediaEvent(long code);
  void ShowCount();

  forms::ProgressBar* ProgressBar;
  forms::Label* lInfo;
  forms::Button* btnAbort;
  forms::Action* ActionAbortOperation;
  TKivEventHandler* ehProcessor;

 private:
  IDsFileProcessor* processor_ = nullptr;
  ICutList* cut_list_ = nullptr;
  long pass_ = 2;
  std::string count_format_;
  DetectionOutcome outcome_ = DetectionOutcome::kNotStarted;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kiv::app

#endif
