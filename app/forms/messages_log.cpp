/*
 * Collects log lines from any thread and shows them in a list box, coloured by kind. The Log
 * methods pass through AddLine, which formats a line and queues it in pending_; TimerLogTimer
 * later moves the whole queue into the list box. lock_ guards both the queue and the translated
 * kind words, which ApplyLanguage may replace while other threads are logging. Saving and copying
 * read the list box, so a line still in the queue is not included.
 */
#include "app/forms/messages_log.h"

#include <fstream>

#include "app/components/globals.h"
#include "app/forms/splash.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

// The constructor finds the controls by these names. Panel and list box heights add up to its
// client height: 231 + 26 = 257.
const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Panel>, "pBottom", nullptr, 0, 231, 454, 26, "", 0, forms::kAlignBottom, "Panel"},
    {forms::Make<forms::SpeedButton>, "sbSave", "pBottom", 4, 2, 110, 22, "Save...", 0, 0, "Button"},
    {forms::Make<forms::SpeedButton>, "sbClipboardCopy", "pBottom", 118, 2, 130, 22, "Copy to clipboard", 0, 0,
     "Button"},
    {forms::Make<forms::ListBox>, "lbMessages", nullptr, 0, 0, 454, 231, "", 0, forms::kAlignClient},
};

DWORD g_gui_thread = GetCurrentThreadId();  // the thread that loads the program

}  // namespace

TfKivMessagesLog::TfKivMessagesLog(forms::Component* owner) : forms::Form(owner, "TfKivMessagesLog") {
  SetName("fKivMessagesLog");
  SetCaption("MESSAGES LOG");
  new skins::SkinForm(this, "FormLog");
  aClear = new forms::Action(this);
  aSaveToFile = new forms::Action(this);
  aCopy = new forms::Action(this);
  aClear->SetName("aClear");
  aSaveToFile->SetName("aSaveToFile");
  aCopy->SetName("aCopy");
  aClear->OnExecute = [this](forms::Action* a) { aClearExecute(a); };
  aSaveToFile->OnExecute = [this](forms::Action* a) { aSaveToFileExecute(a); };
  aCopy->OnExecute = [this](forms::Action* a) { aCopyExecute(a); };
  PopupMenu = new forms::PopupMenu(this);
  SaveDialog.default_ext = ".txt";
  SaveDialog.file_name = "kiv-log.txt";
  SaveDialog.filter = "Text files|*.txt";
  SaveDialog.initial_dir = ".";
  SaveDialog.title = "Save messages log";

  forms::BuildLayout(*this, kLayout);
  lbMessages = Find<forms::ListBox>("lbMessages");
  sbSave = Find<forms::SpeedButton>("sbSave");
  sbClipboardCopy = Find<forms::SpeedButton>("sbClipboardCopy");
  lbMessages->SetItemHeight(16);
  lbMessages->SetBackground(RGB(192, 192, 192));
  lbMessages->OnDrawItem = [this](forms::ListBox* l, int i, HDC dc, const RECT& r, bool sel) {
    DrawItem(l, i, dc, r, sel);
  };
  lbMessages->SetPopupMenu(PopupMenu);
  sbSave->SetAction(aSaveToFile);
  sbClipboardCopy->SetAction(aCopy);
  Messages[kMsgSelectLast] = [this](WPARAM, LPARAM) -> LRESULT {
    // With an empty list this is index -1, which a Windows list box takes as no selection.
    lbMessages->SetItemIndex(lbMessages->Count() - 1);
    return 0;
  };

  auto* placement = new TFormPlacement(this);
  placement->CompanyName = "Brindlecast";
  placement->RestoreSize = true;
  SetClientSize(454, 257);
  Create();

  // The timer starts after the list box and the window exist, because its handler adds to the one
  // and sends a message to the other.
  TimerLog = new forms::Timer(this, 300);
  TimerLog->SetName("TimerLog");
  TimerLog->OnTimer = [this](forms::Timer* t) { TimerLogTimer(t); };
  TimerLog->SetEnabled(true);
  ApplyLanguage();
}

TfKivMessagesLog::~TfKivMessagesLog() {
  RaiseDestroy();
  // The global is cleared only when it refers to this window, so destroying another instance
  // leaves it alone.
  if (fKivMessagesLog == this) fKivMessagesLog = nullptr;
}

void TfKivMessagesLog::ApplyLanguage() {
  // Held for the whole method because the Log methods copy the kind words under the same lock. A
  // std::mutex cannot be taken twice by one thread, so nothing called from here may log to this
  // window.
  std::lock_guard<std::mutex> g(lock_);
  SetCaption(Localize(2200, "MESSAGES LOG"));
  error_word_ = Localize(2201, "ERROR");
  warning_word_ = Localize(2202, "WARNING");
  info_word_ = Localize(2203, "INFO");
  aClear->SetCaption(Localize(2204, "Clear"));
  aCopy->SetCaption(Localize(2205, "Copy to clipboard"));
  aSaveToFile->SetCaption(Localize(2206, "Save to file..."));
  SaveDialog.title = Localize(2207, "Save messages log");
  sbClipboardCopy->SetCaption(aCopy->Caption());
  sbClipboardCopy->SetHint(Localize(2208, "Copy messages log to the Windows Clipboard"));
  sbSave->SetCaption(aSaveToFile->Caption());
  sbSave->SetHint(Localize(2209, "Save messages log to file"));
  PopupMenu->Items = {{aClear->Caption(), aClear}, {"-"}, {aSaveToFile->Caption(), aSaveToFile},
                      {aCopy->Caption(), aCopy}};
}

// The time is taken at the call, not when the line reaches the list box, so the delay of the timer
// does not show in the log.
void TfKivMessagesLog::AddLine(const std::string& kind_word, const std::string& text, int kind,
                               const std::string& code) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  std::string line = FormatLogLine(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, kind_word, text, code);
  {
    // Released before show runs: ProcessMessages can dispatch the log timer on this same thread,
    // and its handler takes lock_ as well.
    std::lock_guard<std::mutex> g(lock_);
    // The kind travels in the item's object pointer as a plain number, never as an address;
    // DrawItem casts it back to choose the colours.
    pending_.push_back({line, reinterpret_cast<void*>(static_cast<INT_PTR>(kind))});
  }
  // The splash shows the newest line; windows are touched on the GUI thread only.
  std::string shown = text + " " + code;
  // The text is captured by value because a posted call can run after AddLine has returned.
  // Pumping messages lets the splash repaint during long work, but it also means that other
  // handlers can run inside a log call made on the GUI thread.
  auto show = [shown] {
    if (fKivSplash) fKivSplash->ShowInfo(shown);
    forms::Application::Instance().ProcessMessages();
  };
  if (GetCurrentThreadId() == g_gui_thread) show();
  else forms::Application::Instance().Post(show);
}

void TfKivMessagesLog::LogError(const std::string& text, HRESULT code) {
  std::string word;
  {
    // The word is copied and the lock dropped before AddLine, which locks the same mutex and would
    // otherwise block forever. LogInfo and LogWarning do the same.
    std::lock_guard<std::mutex> g(lock_);
    word = error_word_;
  }
  AddLine(word, text, lkError, ErrorCode(code));
  if (ShowOnError) {
    if (GetCurrentThreadId() == g_gui_thread) ShowForm();
    else forms::Application::Instance().Post([this] { ShowForm(); });
  }
}

// Information and warning lines carry an empty code and, unlike errors, do not open the window.
void TfKivMessagesLog::LogInfo(const std::string& text) {
  std::string word;
  {
    std::lock_guard<std::mutex> g(lock_);
    word = info_word_;
  }
  AddLine(word, text, lkInfo, "");
}

void TfKivMessagesLog::LogWarning(const std::string& text) {
  std::string word;
  {
    std::lock_guard<std::mutex> g(lock_);
    word = warning_word_;
  }
  AddLine(word, text, lkWarning, "");
}

void TfKivMessagesLog::TimerLogTimer(forms::Timer*) {
  std::vector<forms::ListItem> lines;
  {
    std::lock_guard<std::mutex> g(lock_);
    // Swapping keeps the lock short: logging threads wait only for the exchange, not for the list
    // box to be filled, and the lines keep their queued order.
    lines.swap(pending_);
  }
  // Stopping here when nothing is new also keeps the user's selection, which would otherwise jump
  // to the last line at every tick.
  if (lines.empty()) return;
  lbMessages->AddItems(lines);
  SendMessageA(Handle(), kMsgSelectLast, 0, 0);
}

// The selected flag is ignored, so a selected line looks like the others. For an item from x 0 to
// 450, the background is filled up to 448, and the text starts at 2 and is clipped at 446.
void TfKivMessagesLog::DrawItem(forms::ListBox* l, int index, HDC dc, const RECT& r, bool) {
  LogColours c = ColoursOfKind(static_cast<int>(reinterpret_cast<INT_PTR>(l->Item(index).object)));
  SetTextColor(dc, c.text);
  SetBkColor(dc, c.background);
  RECT fill = r;
  fill.right -= 2;
  HBRUSH b = CreateSolidBrush(c.background);
  FillRect(dc, &fill, b);
  DeleteObject(b);
  fill.right -= 2;
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, forms::CurrentPainter().FontHandle(l->GetFont()));
  const std::string& s = l->Item(index).text;
  ExtTextOutA(dc, fill.left + 2, fill.top + 1, ETO_CLIPPED, &fill, s.c_str(), static_cast<UINT>(s.size()), nullptr);
  SelectObject(dc, old);
}

// Empties the list box only; lines still waiting in pending_ appear at the next tick.
void TfKivMessagesLog::aClearExecute(forms::Action*) { lbMessages->Clear(); }

bool TfKivMessagesLog::SaveLines(const std::string& path) const {
  // Binary mode writes the "\r\n" below as it stands; text mode on Windows would turn it into
  // "\r\r\n". An existing file is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (const std::string& line : lbMessages->Lines()) out << line << "\r\n";
  return static_cast<bool>(out);
}

std::string TfKivMessagesLog::AllText() const {
  std::string text;
  for (const std::string& line : lbMessages->Lines()) {
    // The break goes between lines, so lines A and B give "A\r\nB" with none at the end, whereas
    // SaveLines ends every line with one.
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

void TfKivMessagesLog::aSaveToFileExecute(forms::Action*) {
  // A cancelled dialog stops the condition before SaveLines, so the message appears only after a
  // failed write.
  if (SaveDialog.Execute(Handle()) && !SaveLines(SaveDialog.file_name))
    skins::SkinMessage(this, "Cannot write " + SaveDialog.file_name, Caption());
}

void TfKivMessagesLog::aCopyExecute(forms::Action*) { forms::SetClipboardText(Handle(), AllText()); }

}  // namespace kiv::app
