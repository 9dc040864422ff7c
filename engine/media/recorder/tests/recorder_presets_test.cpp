// The recorder's encoder presets as a client sees them: the list, choosing
// one for the next recording, the frame size setters, a task's preset, and
// the custom preset's encoder dialog, whose pages go to a window of the
// test that edits them as a user would.
#include "recorder_fixture.h"

#include <commctrl.h>

#include "filters/video/video_page_ids.h"
#include "kiv_names.h"
#include "page_harness.h"
#include "video_settings.h"

namespace rectest {
namespace {

// What the page window received; its handler edits the first page.
struct PagesSeen {
  int messages = 0;
  int pages = 0;
  bool encoder_is_filter = false;
  // Starts as a failure, so a handler that gives up early, or doesn't run, shows in the test.
  HRESULT applied = E_FAIL;
  int type_button = IDC_TYPE_FIRST;  // the MPEG type the "user" picks
};
// Global because the window procedure has no way to the fixture. SetUp resets it for the next
// test.
PagesSeen g_seen;

// Takes a null-terminated array of pages in wparam and the encoder in lparam. The tests read
// g_seen straight after DisplayEncoderDialog without pumping, so they rely on the message being
// handled within that call.
LRESULT CALLBACK PagesWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != KIV_WM_ENCODER_PAGES) return DefWindowProcA(window, message, wparam, lparam);
  ++g_seen.messages;
  // The loop below counts up to the null at the end: three pages and a null give 3. A null array
  // leaves the count at 0.
  auto** pages = reinterpret_cast<IPropertyPage**>(wparam);
  auto* encoder = reinterpret_cast<IUnknown*>(lparam);
  while (pages && pages[g_seen.pages]) ++g_seen.pages;
  // The interface is asked for just to learn whether the encoder is a filter, and its reference is
  // given back at once.
  IBaseFilter* filter = nullptr;
  if (encoder && SUCCEEDED(encoder->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)))) {
    g_seen.encoder_is_filter = true;
    filter->Release();
  }
  if (!g_seen.pages || !encoder) return 0;
  // The general page, shown on the encoder: another MPEG type, applied.
  PageHarness page;
  page.page = pages[0];
  page.page->AddRef();
  // A property page needs its site and its object before it can be activated. A failure at any of
  // the three steps leaves applied at E_FAIL.
  if (FAILED(page.page->SetPageSite(&page.site)) || FAILED(page.Connect(encoder)) || FAILED(page.Activate())) return 0;
  page.Click(g_seen.type_button);
  // Clicking changes just the page's control; Apply carries the choice to the encoder, from which
  // the preset takes it back.
  g_seen.applied = page.page->Apply();
  return 0;
}

// Gets the preset list from a bare recorder; a test that records or saves settings calls Prepare
// as well.
class RecorderPresetsTest : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    g_seen = PagesSeen();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PagesWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KivTestPagesWindow";
    // The class stays registered for the life of the process, so from the second test on this call
    // fails and the window still uses the first registration. That is why the window is checked
    // and not this result.
    RegisterClassA(&wc);
    pages_window_ = CreateWindowA("KivTestPagesWindow", "pages", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(pages_window_, nullptr);
    ASSERT_EQ(recorder_->get_Presets(&presets_), S_OK);
  }
  void TearDown() override {
    // The list goes before the base class drops the recorder it came from.
    Drop(presets_);
    if (pages_window_) DestroyWindow(pages_window_);
    RecorderTest::TearDown();
  }
  // Hands the caller a reference to release. A failure is recorded but doesn't stop the test, so
  // the result may be null.
  IPreset* Item(LONG index) {
    IPreset* p = nullptr;
    EXPECT_EQ(presets_->get_Item(index, &p), S_OK) << index;
    return p;
  }
  static std::string Caption(IPreset* p) {
    BSTR b = nullptr;
    EXPECT_EQ(p->get_Caption(&b), S_OK);
    const std::string s = Narrow(b);
    SysFreeString(b);
    return s;
  }

  IPresets* presets_ = nullptr;
  HWND pages_window_ = nullptr;
};

// Needs no card: the list, its bounds and the editing rules hold for a recorder with nothing
// assigned.
TEST_F(RecorderPresetsTest, ListsTheFivePresets) {
  LONG count = 0;
  ASSERT_EQ(presets_->get_Count(&count), S_OK);
  ASSERT_EQ(count, 5);
  const char* names[] = {"VCD", "SVCD", "DVD", "Custom (MPEG2)", "AVI"};
  for (LONG i = 0; i < count; ++i) {
    IPreset* p = Item(i);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Caption(p), names[i]) << i;
    p->Release();
  }
  // Starts as a non-null marker, so the null check below proves that get_Item clears its result on
  // failure.
  IPreset* none = kiv::test::Sentinel<IPreset*>();
  // The valid indexes are 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(presets_->get_Item(5, &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(presets_->get_Item(-1, &none), E_INVALIDARG);
  EXPECT_EQ(presets_->get_Item(0, nullptr), E_POINTER);
  EXPECT_EQ(presets_->get_Count(nullptr), E_POINTER);
  // Starts at 7 so that the -1 below must have been written by the call.
  LONG current = 7;
  EXPECT_EQ(presets_->get_CurrentIndex(&current), S_OK);
  EXPECT_EQ(current, -1) << "no preset chosen before the settings are loaded";

  // Only the DVD preset's frame size can be edited.
  IPreset* vcd = Item(0);
  IPreset* dvd = Item(2);
  EXPECT_EQ(vcd->put_FrameWidth(480), E_FAIL);
  EXPECT_EQ(dvd->put_FrameWidth(352), S_OK);
  LONG width = 0;
  EXPECT_EQ(dvd->get_FrameWidth(&width), S_OK);
  EXPECT_EQ(width, 352);
  EXPECT_EQ(dvd->put_FrameWidth(704), S_OK);
  LONG custom = -1, flags = -1;
  EXPECT_EQ(vcd->get_CanBeCustomized(&custom), S_OK);
  EXPECT_EQ(custom, 0);
  EXPECT_EQ(dvd->get_Flags(&flags), S_OK);
  EXPECT_NE(flags & 2, 0) << "the frame-size flag";
  LONG w = 0, h = 0;
  EXPECT_EQ(vcd->GetFrameSize(1, &w, &h), E_NOTIMPL);
  // The plain kinds have no encoder dialog.
  for (LONG plain : {0, 1, 2}) {
    IPreset* p = Item(plain);
    EXPECT_EQ(p->DisplayEncoderDialog(0, LONG(LONG_PTR(pages_window_)), AnalogVideo_PAL_B), E_FAIL) << plain;
    p->Release();
  }
  // The refusals came before anything was sent to the pages window.
  EXPECT_EQ(g_seen.messages, 0);
  vcd->Release();
  dvd->Release();
}

TEST_F(RecorderPresetsTest, AssignedDvdRecordsFullPictures) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  IPreset* dvd = Item(2);
  ASSERT_NE(dvd, nullptr);
  // Assign makes the preset the current one, so the index read next is its place in the list, 2.
  ASSERT_EQ(dvd->Assign(), S_OK);
  LONG current = -1;
  ASSERT_EQ(presets_->get_CurrentIndex(&current), S_OK);
  EXPECT_EQ(current, 2);
  const std::string film = folder_ + "\\dvd.mpg";
  ASSERT_EQ(recorder_->put_FileName(Bstr(film.c_str())), S_OK);
  ASSERT_EQ(recorder_->Run(1, 1), S_OK) << sink_.Log();
  ASSERT_TRUE(sink_.WaitFor("state 16", 5000)) << sink_.Log();
  Pump(3000);
  ASSERT_EQ(recorder_->Stop(), S_OK);
  // The name given ends in .mpg while the recording ends in .mpeg. The size is the DVD preset's
  // 704 by 576 instead of the default 352 by 288, and "-" leaves the length open.
  ListRecording(folder_ + "\\dvd.mpeg", "-", 704, 576);

  // A task's preset has no recorder to be assigned to.
  IPersistTask* task = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_PersistTask, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistTask,
                             reinterpret_cast<void**>(&task)),
            S_OK);
  const std::string file = folder_ + "\\preset.task";
  HANDLE f = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  const char text[] = "[Settings]\r\nDuration=5\r\n";
  DWORD written = 0;
  // The "- 1" leaves the string's closing zero byte out of the file.
  WriteFile(f, text, sizeof text - 1, &written, nullptr);
  CloseHandle(f);
  ASSERT_EQ(task->LoadFromFile(Bstr(file.c_str())), S_OK);
  ASSERT_EQ(task->put_Preset(dvd), S_OK);
  IPreset* own = nullptr;
  ASSERT_EQ(task->get_Preset(&own), S_OK);
  EXPECT_EQ(Caption(own), "DVD");
  LONG mine = 0, theirs = 0;
  // The caption is the same, so the handles are what tells the task's copy from the preset that
  // was put in.
  own->get_Handle(&mine);
  dvd->get_Handle(&theirs);
  EXPECT_NE(mine, theirs) << "the task keeps a copy";
  EXPECT_EQ(own->Assign(), E_FAIL);
  // Released while own is still held: the preset object lives on through its own reference, but
  // its calls must now fail rather than reach into the task.
  task->Release();
  LONG width = 0;
  EXPECT_EQ(own->get_FrameWidth(&width), E_FAIL) << "its task is gone";
  own->Release();
  dvd->Release();
}

// Follows a change from the page to the encoder and back into the preset, whose type and caption
// must both show it.
TEST_F(RecorderPresetsTest, TheCustomPresetsDialogSendsTheEncoderPages) {
  IPreset* custom = Item(3);
  ASSERT_NE(custom, nullptr);
  LONG type = -1;
  ASSERT_EQ(custom->get_CompressionType(&type), S_OK);
  // If the preset were MPEG-1 already, the check after the dialog would pass without any change
  // having been made.
  ASSERT_NE(type, VIDEO_TYPE_MPEG1) << "not MPEG-1 before the dialog";
  g_seen.type_button = IDC_TYPE_FIRST;  // MPEG-1
  EXPECT_EQ(custom->DisplayEncoderDialog(0, LONG(LONG_PTR(pages_window_)), AnalogVideo_PAL_B), S_OK);
  EXPECT_EQ(g_seen.messages, 1);
  EXPECT_EQ(g_seen.pages, 3) << "general, advanced and audio";
  EXPECT_TRUE(g_seen.encoder_is_filter);
  EXPECT_EQ(g_seen.applied, S_OK);
  // The preset took back what the page changed.
  ASSERT_EQ(custom->get_CompressionType(&type), S_OK);
  EXPECT_EQ(type, VIDEO_TYPE_MPEG1);
  // The caption follows the type; the untouched preset is listed as "Custom (MPEG2)".
  EXPECT_EQ(Caption(custom), "Custom (MPEG1)");
  LONG can = 0;
  EXPECT_EQ(custom->get_CanBeCustomized(&can), S_OK);
  EXPECT_EQ(can, 1);
  custom->Release();
}

// Plays the user of the compressor's configuration dialog: once it is up,
// types the quality and presses OK.
class DialogUser {
 public:
  // Starts its thread at once. Create it before DisplayEncoderDialog, which holds the calling
  // thread until the dialog is answered.
  explicit DialogUser(UINT quality) : quality_(quality), thread_([this] { Run(); }) {}
  ~DialogUser() {
    // Ends the search early if no dialog came up, so the join waits for about one 50 ms round and
    // not for all that remain.
    done_ = true;
    thread_.join();
  }
  bool answered() const { return answered_; }

 private:
  static constexpr int kQualityEdit = 101;  // the stand-in compressor's quality field
  // Called by EnumWindows, with the address of the caller's HWND passed as self. Returning FALSE
  // ends the enumeration at the first match.
  static BOOL CALLBACK Look(HWND window, LPARAM self) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    // "#32770" is the window class of standard dialogs. The process and the quality field rule out
    // other dialogs on the desktop.
    if (pid == GetCurrentProcessId() && strcmp(cls, "#32770") == 0 && GetDlgItem(window, kQualityEdit)) {
      *reinterpret_cast<HWND*>(self) = window;
      return FALSE;
    }
    return TRUE;
  }
  void Run() {
    // Up to 200 rounds of 50 ms, about 10 seconds, for the dialog to appear.
    for (int i = 0; i < 200 && !done_; ++i) {
      HWND dialog = nullptr;
      EnumWindows(Look, LPARAM(&dialog));
      if (dialog) {
        SetDlgItemInt(dialog, kQualityEdit, quality_, FALSE);
        // Posted, not sent, so this thread doesn't wait for the dialog to close. The quality was
        // set before it by a call that returns once the field has taken the text.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        answered_ = true;
        return;
      }
      Sleep(50);
    }
  }
  UINT quality_;
  bool answered_ = false;
  volatile bool done_ = false;
  // Declared last because members are initialised in this order: the thread may read the others as
  // soon as it starts.
  std::thread thread_;
};

// The stored codec data of the AVI preset in the recorder's per-device file.
std::string StoredAviState(const std::string& config) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((config + "\\*.ini").c_str(), &found);
  std::string value;
  for (BOOL more = find != INVALID_HANDLE_VALUE; more && value.empty(); more = FindNextFileA(find, &found)) {
    char text[256] = "";
    // The empty default makes a file without this key count as no answer, so the search goes on to
    // the next one.
    GetPrivateProfileStringA("Preset_AVI", "VideoCodecData", "", text, sizeof text,
                             (config + "\\" + found.cFileName).c_str());
    value = text;
  }
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  return value;
}

TEST_F(RecorderPresetsTest, TheAviPresetKeepsWhatTheCompressorsDialogChose) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  IPreset* avi = Item(4);
  ASSERT_NE(avi, nullptr);
  LONG type = 0;
  ASSERT_EQ(avi->get_CompressionType(&type), S_OK);
  ASSERT_EQ(type, 0x415649);
  {
    // The inner scope joins the user's thread before the settings are saved.
    DialogUser user(77);
    EXPECT_EQ(avi->DisplayEncoderDialog(0, LONG(LONG_PTR(pages_window_)), AnalogVideo_PAL_B), S_OK);
    // Gives the user's thread time to note its answer, which it does after posting OK.
    Pump(100);
    EXPECT_TRUE(user.answered());
  }
  EXPECT_EQ(g_seen.messages, 0) << "no pages: the compressor's own dialog";
  // The codec data is read from the file, so it must be saved first. In the expected text, 4B 4D
  // 4A 31 are the tag's letters and 4D 00 00 00 is 77 as a little-endian 32-bit number.
  ASSERT_EQ(unit_->SaveSettings(), S_OK);
  // The state record: its tag "KMJ1", then the quality 77.
  EXPECT_EQ(StoredAviState(config_), "4B4D4A314D000000");
  avi->Release();
}

}  // namespace
}  // namespace rectest
