/*
 * Runs one detection pass over a recording behind a modal progress window and reports how it
 * ended. Run creates the processor, connects the event handler, starts the detection and then
 * waits in ShowModal. Events from the graph's thread are posted to the GUI thread, where they move
 * the bar, refresh the count or close the window. The outcome is kept in outcome_, which the event
 * and abort handlers set before they end the modal loop.
 */
#include "app/forms/file_processor.h"

#include <cstdio>

#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {

TfKivFileProcessor* fKivFileProcessor = nullptr;
// While this is false, Run leaves the border settings of a new processor untouched.
bool TfKivFileProcessor::HaveBorderCheck = false;
long TfKivFileProcessor::BorderCheck = 0, TfKivFileProcessor::BorderThreshold = 0;

namespace {

// The panel heights of 70 and 36 add up to the client height of 106 set in the constructor.
const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Panel>, "pUpper", nullptr, 0, 0, 360, 70},
    {forms::Make<forms::ProgressBar>, "ProgressBar", "pUpper", 12, 12, 336, 18},
    {forms::Make<forms::Label>, "lInfo", "pUpper", 12, 40, 336, 20, "", 0, forms::kCentre | forms::kTransparent},
    {forms::Make<forms::Panel>, "pBottom", nullptr, 0, 70, 360, 36},
    {forms::Make<forms::Button>, "btnAbort", "pBottom", 140, 6, 80, 24, "Abort"},
};

constexpr long kEcComplete = 1, kEcErrorAbort = 3, kEcAdBlock = 0x80C9;

}  // namespace

TfKivFileProcessor::TfKivFileProcessor(forms::Component* owner) : forms::Form(owner, "TfKivFileProcessor") {
  SetName("fKivFileProcessor");
  new skins::SkinForm(this, "Dialog");
  SetBorderStyle(forms::BorderStyle::kDialog);
  SetMinimizeBox(false);
  forms::BuildLayout(*this, kLayout);
  ProgressBar = Find<forms::ProgressBar>("ProgressBar");
  lInfo = Find<forms::Label>("lInfo");
  btnAbort = Find<forms::Button>("btnAbort");
  ActionAbortOperation = new forms::Action(this);
  ActionAbortOperation->SetName("ActionAbortOperation");
  ActionAbortOperation->SetCaption("Abort");
  ActionAbortOperation->OnExecute = [this](forms::Action* a) { ActionAbortOperationExecute(a); };
  btnAbort->OnClick = [this](forms::Control*) { ActionAbortOperation->Execute(); };
  ehProcessor = new TKivEventHandler(this);
  ehProcessor->SetName("ehProcessor");
  // The detection graph's thread raises these: the window work goes to the GUI thread.
  std::weak_ptr<bool> alive = alive_;
  auto post = [alive](std::function<void()> fn) {
    // The flag is tested when the call runs, not when it is posted, because the window may go away
    // in between.
    forms::Application::Instance().Post([alive, fn] {
      if (auto a = alive.lock(); a && *a) fn();
    });
  };
  ehProcessor->OnProgressBegin = [this, post](TKivEventHandler*, long b, long e, long p) {
    post([this, b, e, p] { ehProcessorProgressBegin(b, e, p); });
  };
  ehProcessor->OnProgress = [this, post](TKivEventHandler*, long p, HRESULT&) {
    post([this, p] { ehProcessorProgress(p); });
  };
  ehProcessor->OnDsMediaEvent = [this, post](TKivEventHandler*, long code, long, long) {
    post([this, code] { ehProcessorDsMediaEvent(code); });
  };
  SetClientSize(360, 106);
  Create();
  CenterOnScreen();
  ActionAbortOperation->SetCaption(Localize(3001, "Abort"));
  // The button runs the action through its OnClick and has a caption of its own, so the translated
  // text is copied to it.
  btnAbort->SetCaption(ActionAbortOperation->Caption());
}

TfKivFileProcessor::~TfKivFileProcessor() {
  *alive_ = false;
  // The flag is already cleared, so calls still queued do nothing. The handler is disconnected
  // before the processor it listens to is released.
  ehProcessor->Deactivate();
  ReleaseAndClear(processor_);
  ReleaseAndClear(cut_list_);
  RaiseDestroy();
}

// Returns kNotStarted for each failure before the window is shown. Pass 1 looks for scenes; other
// values use the texts for AD blocks.
DetectionOutcome TfKivFileProcessor::Run(const std::string& file_name, long pass) {
  pass_ = pass;
  outcome_ = DetectionOutcome::kNotStarted;
  // Each run gets a new processor, so the handler is first taken off the old one.
  ehProcessor->Deactivate();
  ReleaseAndClear(processor_);
  if (FAILED(CoCreateInstance(CLSID_DsFileProcessor, nullptr, CLSCTX_INPROC_SERVER, IID_IDsFileProcessor,
                              reinterpret_cast<void**>(&processor_))))
    return DetectionOutcome::kNotStarted;
  // Connected before the detection starts, so that its first events are not lost.
  if (FAILED(ehProcessor->Activate(processor_))) return DetectionOutcome::kNotStarted;
  if (HaveBorderCheck) processor_->SetBorderCheck(BorderCheck, BorderThreshold);
  // Unlike the processor, the cut list is created once and kept, so a second run on the same
  // window works on the list of the first.
  if (!cut_list_ && FAILED(CoCreateInstance(CLSID_CutList, nullptr, CLSCTX_INPROC_SERVER, IID_ICutList,
                                            reinterpret_cast<void**>(&cut_list_))))
    return DetectionOutcome::kNotStarted;
  BSTR b = ToBstr(file_name);
  HRESULT hr = processor_->DoAdDetection(b, cut_list_, pass);
  // The string is freed whether or not the call succeeded.
  SysFreeString(b);
  if (FAILED(hr)) {
    ehProcessor->Deactivate();
    return DetectionOutcome::kNotStarted;
  }
  std::string caption = pass == 1 ? Localize(3004, "Scenes detection phase") : Localize(3005, "AD blocks detection stage");
  count_format_ = pass == 1 ? Localize(3002, "Scenes detected: %d") : Localize(3003, "AD blocks detected: %d");
  SetCaption(caption);
  ShowCount();
  // Set before the modal loop, so a window closed without a final event counts as unfinished.
  outcome_ = DetectionOutcome::kUnfinished;  // until EC_COMPLETE says otherwise
  ShowModal();
  // Done after each way out of the window, so the handler no longer listens once Run returns.
  ehProcessor->Deactivate();
  return outcome_;
}

void TfKivFileProcessor::ShowCount() {
  long count = 0;
  // A count that cannot be read is shown as 0.
  if (!processor_ || FAILED(processor_->get_CutsCount(&count))) count = 0;
  char text[128];
  // The format is a language file's text: only its first %d is filled.
  std::string format = count_format_;
  size_t at = format.find("%d");
  std::string shown = format;
  // "Scenes detected: %d" with 12 becomes "Scenes detected: 12"; a text without %d is shown as it
  // is. The language text is never passed to snprintf as a format, so other percent signs in it do
  // no damage.
  if (at != std::string::npos) {
    std::snprintf(text, sizeof text, "%ld", count);
    shown = format.substr(0, at) + text + format.substr(at + 2);
  }
  lInfo->SetCaption(shown);
}

void TfKivFileProcessor::ActionAbortOperationExecute(forms::Action*) {
  outcome_ = DetectionOutcome::kUnfinished;
  SetModalResult(forms::mrCancel);
}

void TfKivFileProcessor::ehProcessorProgressBegin(long begin, long end, long pos) {
  ProgressBar->SetRange(begin, end);
  ProgressBar->SetPosition(pos);
}

void TfKivFileProcessor::ehProcessorProgress(long pos) { ProgressBar->SetPosition(pos); }

void TfKivFileProcessor::ehProcessorDsMediaEvent(long code) {
  if (code == kEcComplete || code == kEcErrorAbort) {
    // The first result stands: a completion that was queued before the abort but runs after it
    // must not turn the outcome into completed.
    if (GetModalResult() != forms::mrNone) return;  // already aborted
    outcome_ = code == kEcComplete ? DetectionOutcome::kCompleted : DetectionOutcome::kUnfinished;
    SetModalResult(code == kEcComplete ? forms::mrOk : forms::mrCancel);
  } else if (code == kEcAdBlock) {
    ShowCount();
  }
}

}  // namespace kiv::app
