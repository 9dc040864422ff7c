// The wizard's writer page and its run: the engine's writers and speeds,
// the call sequence that hands the project's output to the engine, the
// progress, the colour-coded log and Cancel.
#include "app/forms/author.h"

#include "platform/forms/actions.h"

namespace kiv::app {

// ---- Writer page

void TfKivAuthor::FillWriters() {
  cbRecorder->Clear();
  cbWriteSpeed->Clear();
  if (!authoring_) return;
  long count = 0;
  // A failed count is treated as no writers, which locks the list and Next.
  if (FAILED(authoring_->get_WritersCount(&count))) count = 0;
  if (count <= 0) {
    btnNext->SetEnabled(false);
    cbRecorder->SetEnabled(false);
    return;
  }
  btnNext->SetEnabled(true);
  cbRecorder->SetEnabled(true);
  // The engine's index travels with each row as its object, because skipped writers shift the
  // rows: if writer 0 fails, writer 1 sits in row 0 but still carries 1.
  for (long i = 0; i < count; ++i) {
    IDiskWriter* w = nullptr;
    if (FAILED(authoring_->get_Writer(i, &w)) || !w) continue;
    BSTR name = nullptr;
    if (SUCCEEDED(w->get_Name(&name))) cbRecorder->Add(TakeBstrText(name), reinterpret_cast<void*>(i));
    w->Release();
  }
  long current = -1;
  if (FAILED(authoring_->get_CurrentWriter(&current))) return;
  for (int k = 0; k < cbRecorder->Count(); ++k)
    if (reinterpret_cast<intptr_t>(cbRecorder->Item(k).object) == current) {
      cbRecorder->SetItemIndex(k);  // fills the speeds
      return;
    }
}

// Reads the speeds of the chosen writer through the index stored in its row. A mask that cannot be
// read counts as 0, so the other one can still supply entries. Next depends on at least one speed
// being listed, and the first row, the slowest, is preselected.
void TfKivAuthor::cbRecorderChange() {
  cbWriteSpeed->Clear();
  const int sel = cbRecorder->ItemIndex();
  IDiskWriter* w = nullptr;
  long write = 0, rewrite = 0;
  if (sel >= 0 && authoring_ &&
      SUCCEEDED(authoring_->get_Writer(static_cast<long>(reinterpret_cast<intptr_t>(cbRecorder->Item(sel).object)), &w)) &&
      w) {
    if (FAILED(w->get_WriteSpeeds(&write))) write = 0;
    if (FAILED(w->get_ReWriteSpeeds(&rewrite))) rewrite = 0;
    w->Release();
    for (const author::SpeedEntry& e : author::SpeedEntries(Disc(), write, rewrite))
      cbWriteSpeed->Add(e.text, reinterpret_cast<void*>(static_cast<uintptr_t>(e.bit)));
  }
  const bool any = cbWriteSpeed->Count() > 0;
  cbWriteSpeed->SetEnabled(any);
  if (any) cbWriteSpeed->SetItemIndex(0);
  btnNext->SetEnabled(any);
}

// ---- Run

void TfKivAuthor::btnStartAuthoringClick() {
  // Only arms the timer; the work starts in TimerStartAuthoringTimer, which leaves time to cancel
  // first. BeginWait is matched by EndWait in EndRun, so every way out of a started run has to
  // pass through EndRun.
  btnStartAuthoring->SetEnabled(false);
  forms::Application::Instance().BeginWait();
  btnBack->SetEnabled(false);
  btnClose->SetEnabled(false);
  btnAbortProcess->SetEnabled(true);
  // Must be cleared before the timer starts, or an earlier cancel would end this run at its first
  // tick.
  cancel_request_ = false;
  TimerStartAuthoring->SetEnabled(true);
}

void TfKivAuthor::btnAbortProcessClick() {
  // While the run waits to begin, it must not begin behind the question.
  const bool waiting = TimerStartAuthoring->Enabled();
  TimerStartAuthoring->SetEnabled(false);
  if (!Ask(cancel_question_)) {
    // Restarted only if it was pending; during a run this would queue a second one.
    if (waiting) TimerStartAuthoring->SetEnabled(true);
    return;
  }
  cancel_request_ = true;
  btnAbortProcess->SetEnabled(false);
  // The handler sees the flag and ends with E_ABORT. Once a run is under way only the flag is set
  // here, and EndRun follows when RunAuthoring returns.
  if (waiting) TimerStartAuthoringTimer();  // ends the run that never began
}

void TfKivAuthor::TimerStartAuthoringTimer() {
  // Makes the timer a one-shot, so it cannot tick again while the run is working.
  TimerStartAuthoring->SetEnabled(false);
  if (cancel_request_) {
    // Cancelled while waiting to begin: the run does not start.
    EndRun(E_ABORT);
    return;
  }
  // While this is set, FormCloseQuery refuses to close the window. Exceptions are turned into a
  // failure code so that the flag is always cleared and EndRun still restores the buttons.
  busy_ = true;
  HRESULT hr;
  try {
    hr = RunAuthoring();
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  busy_ = false;
  EndRun(hr);
}

// Sets up the engine in order: temporary folder, then writer and speed or the output path, then
// output type, then Burn. From the session query on, a failure skips the remaining steps and its
// code is returned.
HRESULT TfKivAuthor::RunAuthoring() {
  // ClearLog does not touch the queue, so lines left from an earlier run are dropped here first.
  EnterCriticalSection(&log_lock_);
  pending_.clear();
  LeaveCriticalSection(&log_lock_);
  ClearLog();
  if (!authoring_) return E_UNEXPECTED;
  BSTR temp = ToBstr(eTempFolder->Text());
  authoring_->put_TempFolder(temp);  // its result is not checked
  SysFreeString(temp);
  IBurnSession* session = nullptr;
  HRESULT hr = authoring_->QueryInterface(IID_IBurnSession, reinterpret_cast<void**>(&session));
  if (SUCCEEDED(hr) && session) {
    const author::Method method = GetMethod();
    if (method == author::kBurnDisc) {
      const int writer = cbRecorder->ItemIndex();
      hr = authoring_->put_CurrentWriter(writer >= 0 ? static_cast<long>(reinterpret_cast<intptr_t>(cbRecorder->Item(writer).object)) : -1);
      if (SUCCEEDED(hr)) {
        const int s = cbWriteSpeed->ItemIndex();
        // The row's object is the mask bit from SpeedEntries, handed back unchanged; 0 stands for
        // no selection.
        const long bit = s >= 0 ? static_cast<long>(reinterpret_cast<uintptr_t>(cbWriteSpeed->Item(s).object)) : 0;
        hr = Disc() == author::kDvd ? session->put_SpeedDvd(bit) : session->put_SpeedCd(bit);
      }
    } else {
      BSTR image = ToBstr(eOutPath->Text());
      hr = session->put_ImageName(image);
      SysFreeString(image);
    }
    if (SUCCEEDED(hr)) hr = authoring_->put_OutputType(method + 1);
    if (SUCCEEDED(hr)) {
      hr = authoring_->Burn(Disc(), 0, 0, 0);
      // Sent whether Burn succeeded or not. SendMessage returns only after the handler is done, so
      // the session is still held meanwhile.
      SendMessageA(Handle(), WM_USER + 4, 0, 0);
    }
    session->Release();
  } else if (SUCCEEDED(hr)) {
    // A query that succeeds but yields no pointer must not pass for a finished run.
    hr = E_NOINTERFACE;
  }
  return hr;
}

// Queues the closing line and flushes it at once, so the log is complete before the message box
// opens. A cancelled run reads "ERR: 80004004" and the aborted text. Start stays disabled, which
// is what sends BackPage to the intro.
void TfKivAuthor::EndRun(HRESULT hr) {
  forms::Application::Instance().EndWait();
  EnterCriticalSection(&log_lock_);
  if (FAILED(hr)) {
    char code[16];
    snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(hr));
    pending_.push_back({std::string("ERR: ") + code + " " + aborted_text_, 2});
  } else {
    pending_.push_back({"INFO: " + completed_text_, 0});
  }
  LeaveCriticalSection(&log_lock_);
  TimerLogTimer();
  btnStartAuthoring->SetEnabled(false);
  btnAbortProcess->SetEnabled(false);
  btnBack->SetEnabled(true);
  btnClose->SetEnabled(true);
  if (SUCCEEDED(hr)) Inform(completed_text_);
}

void TfKivAuthor::FormCloseQuery(bool& can_close) {
  if (busy_) {
    MessageBeep(MB_ICONEXCLAMATION);
    can_close = false;
  }
}

// ---- Log

void TfKivAuthor::AppendLog(const std::string& text, int kind) {
  // Touches only the queue, under the lock; the list box is filled later by TimerLogTimer.
  EnterCriticalSection(&log_lock_);
  pending_.push_back({text, kind});
  LeaveCriticalSection(&log_lock_);
}

void TfKivAuthor::TimerLogTimer() {
  EnterCriticalSection(&log_lock_);
  if (!pending_.empty()) {
    std::vector<forms::ListItem> items;
    // Each line goes into log_ and the list box in the same order, since DrawLogLine uses the row
    // number as the index into log_.
    for (const LogLine& l : pending_) {
      log_.push_back(l);
      items.push_back({l.text, nullptr});
    }
    pending_.clear();
    lbAutoringLog->AddItems(items);
    SendMessageA(Handle(), WM_USER + 3, 0, 0);
  }
  LeaveCriticalSection(&log_lock_);
}

// Both are emptied together to keep rows and log_ in step.
void TfKivAuthor::ClearLog() {
  log_.clear();
  lbAutoringLog->Clear();
}

void TfKivAuthor::DrawLogLine(int index, HDC dc, const RECT& r) {
  static const COLORREF kColours[] = {RGB(0, 0x80, 0), RGB(0x80, 0x80, 0), RGB(0xFF, 0, 0), RGB(0, 0, 0)};
  HBRUSH silver = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
  // Painted before the index check, so a row without a line still gets its background.
  FillRect(dc, &r, silver);
  DeleteObject(silver);
  if (index < 0 || index >= static_cast<int>(log_.size())) return;
  const int kind = log_[index].kind;
  SetBkMode(dc, TRANSPARENT);
  // An unknown kind falls back to black, the last colour.
  SetTextColor(dc, kColours[kind >= 0 && kind <= 3 ? kind : 3]);
  HGDIOBJ old = SelectObject(dc, forms::CurrentPainter().FontHandle(lbAutoringLog->GetFont()));
  TextOutA(dc, r.left + 2, r.top, log_[index].text.c_str(), static_cast<int>(log_[index].text.size()));
  SelectObject(dc, old);
}

}  // namespace kiv::app
