// Discs authored and written through the registered engine and the shipped
// Authwright, as a client burns them: DVD images and folder trees from test
// card recordings, SVCD and VCD from ffmpeg's files, the image writer, a
// cancel from the progress sink, and bad input.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "authoring_client.h"

namespace {

namespace at = kiv::authoring_test;
using at::Client;
using kiv::test::Bstr;

// The lengths differ by more than twice the 0.25 s tolerance in ExpectTitles, so two titles in
// swapped order fail the check.
constexpr double kFirstSeconds = 2.0, kSecondSeconds = 3.0;

// Two recordings of the card made once for all tests.
class Recordings : public ::testing::Environment {
 public:
  // Static, so tests reach the paths without the environment object. They are empty until SetUp
  // has run, so no static initialiser may read them.
  static std::string first, second, folder;
  void SetUp() override {
    folder = at::TempDir("recordings");
    // The names hold a space on purpose of the paths: every test that adds a recording also passes
    // a path with a space through AddFile.
    first = folder + "\\Morning news.mpg";
    second = folder + "\\Evening film.mpg";
    std::string why;
    // A fatal failure in a global environment's SetUp makes googletest skip the tests, so none
    // runs without its recordings.
    ASSERT_TRUE(at::RecordDvd(first, kFirstSeconds, &why)) << why;
    ASSERT_TRUE(at::RecordDvd(second, kSecondSeconds, &why)) << why;
  }
  void TearDown() override { at::RemoveTree(folder); }
};
// Defined above kRecordings because statics of one source file are initialised from top to bottom.
std::string Recordings::first, Recordings::second, Recordings::folder;
// Registered during static initialisation, which is before RUN_ALL_TESTS calls SetUp. Googletest
// owns the object and deletes it, so nothing here may.
const auto* const kRecordings = ::testing::AddGlobalTestEnvironment(new Recordings);

// Each test gets one folder for the object's temporaries and another for finished discs. Keeping
// them apart lets a test list each and name exactly what a burn left behind.
class BurnTest : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    // The test's name keeps the folders of different tests in one process apart, and TempDir adds
    // the process number.
    work_ = at::TempDir(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_work");
    out_ = at::TempDir(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_out");
  }
  void TearDown() override {
    // The object is released before its folders are deleted and before the base class tears down,
    // so nothing it still holds open can block the removal.
    client_.reset();
    at::RemoveTree(work_);
    at::RemoveTree(out_);
    ComTest::TearDown();
  }
  // Opens an object with the shipped templates for a disc type (PAL).
  Client& Open(LONG disc, const std::string& templates = at::ShippedTemplates()) {
    // The assignment destroys any earlier client, so a reference from a previous Open dangles
    // after this line. The returned one lasts until the next Open, a client_.reset() or TearDown.
    client_ = std::make_unique<Client>();
    // EXPECT is used because ASSERT can only leave a function that returns void.
    EXPECT_EQ(client_->Open(templates), S_OK);
    EXPECT_EQ(client_->a->Init(disc, 1, 0), S_OK);
    EXPECT_EQ(client_->a->put_TempFolder(Bstr(work_.c_str())), S_OK);
    return *client_;
  }
  void AddDvdRecordings(Client& c) {
    // The order of the two calls sets the order of the titles on the disc, which ExpectTitles
    // relies on.
    ASSERT_EQ(c.a->AddFile(Bstr(Recordings::first.c_str()), 0, 0), S_OK) << c.sink.Errors();
    ASSERT_EQ(c.a->AddFile(Bstr(Recordings::second.c_str()), 0, 0), S_OK) << c.sink.Errors();
  }
  // Type 1 writes a folder tree and type 2 an image file, both at target. The result of Burn is
  // returned unchecked, so that tests can also expect a failure.
  HRESULT BurnTo(Client& c, LONG type, const std::string& target) {
    EXPECT_EQ(c.a->put_OutputType(type), S_OK);
    EXPECT_EQ(c.burn->put_ImageName(Bstr(target.c_str())), S_OK);
    return c.a->Burn(0, 0, 0, 0);
  }
  // The two titles' playing times match the recordings.
  void ExpectTitles(const std::string& ifo) {
    std::vector<double> times = at::TitleTimes(ifo);
    ASSERT_EQ(times.size(), 2u);
    // The ranges are 1.75 to 2.25 and 2.75 to 3.25 seconds. They do not overlap, so the order is
    // checked along with the lengths.
    EXPECT_NEAR(times[0], kFirstSeconds, 0.25);
    EXPECT_NEAR(times[1], kSecondSeconds, 0.25);
  }
  // Leaves each title as its own VOB for check_titles.sh (ffprobe).
  void KeepTitlesForDecoding(const std::string& ifo, const std::string& vob_set, const std::string& stem) {
    const std::string out = at::OutDir();
    // Without an output folder in the environment there is nobody to decode for, and the step is
    // skipped without a failure.
    if (out.empty()) return;
    CreateDirectoryA(out.c_str(), nullptr);
    std::vector<std::pair<uint32_t, uint32_t>> sectors = at::TitleSectors(ifo);
    ASSERT_EQ(sectors.size(), 2u);
    const double expected[] = {kFirstSeconds, kSecondSeconds};
    // Opened for appending, since more than one test adds its titles to the same list. Lines from
    // an earlier run stay as well.
    std::ofstream list(out + "\\titles.txt", std::ios::app);
    for (size_t i = 0; i < sectors.size(); ++i) {
      // The last sector is inclusive, so it needs one more sector of data than its number. A title
      // in sectors 100 to 199 needs 200 * 2048 = 409600 bytes in the set.
      ASSERT_LE((size_t(sectors[i].second) + 1) * 2048, vob_set.size());
      const std::string name = stem + "_title" + std::to_string(i + 1) + ".vob";
      // The sector numbers count from the start of the title VOB set, so they index vob_set
      // directly. Sectors 100 to 199 give an offset of 204800 and a length of 100 * 2048 bytes.
      std::ofstream(out + "\\" + name, std::ios::binary)
          .write(vob_set.data() + size_t(sectors[i].first) * 2048,
                 std::streamsize(size_t(sectors[i].second - sectors[i].first + 1) * 2048));
      list << name << " " << expected[i] << "\n";
    }
  }

  std::unique_ptr<Client> client_;
  std::string work_, out_;
};

TEST_F(BurnTest, DvdImageHoldsBothRecordingsAsTitles) {
  Client& c = Open(0);
  AddDvdRecordings(c);
  const std::string image = out_ + "\\disc.iso";
  ASSERT_EQ(BurnTo(c, 2, image), S_OK) << c.sink.Errors();
  EXPECT_TRUE(c.sink.ProgressedOn(GetCurrentThreadId()));
  EXPECT_EQ(at::ListDir(out_), std::vector<std::string>{"disc.iso"}) << "nothing staged is left";
  EXPECT_TRUE(at::ListDir(work_).empty()) << "no temporaries are left";
  std::string ifo, vob_set, menu;
  ASSERT_TRUE(at::IsoFile(image, "VIDEO_TS/VTS_01_0.IFO", &ifo));
  ASSERT_TRUE(at::IsoFile(image, "VIDEO_TS/VTS_01_1.VOB", &vob_set));
  ASSERT_TRUE(at::IsoFile(image, "VIDEO_TS/VTS_01_0.VOB", &menu));
  // More than four sectors, 8192 bytes, rules out a menu file with only a few packs and no
  // picture.
  EXPECT_GT(menu.size(), 2048u * 4) << "the drawn menu is on the disc";
  ExpectTitles(ifo);
  KeepTitlesForDecoding(ifo, vob_set, "dvd_image");
  if (!at::OutDir().empty()) {
    // check_titles.sh decodes the menu's picture for a person to look at.
    std::ofstream(at::OutDir() + "\\dvd_image_menu.vob", std::ios::binary).write(menu.data(), std::streamsize(menu.size()));
  }
}

TEST_F(BurnTest, DvdFolderTreeWithTheSecondTemplate) {
  Client& c = Open(0);
  // The index counts from 0, so 1 is the second template.
  ASSERT_EQ(c.a->put_CurrentTemplateIndex(1), S_OK);
  AddDvdRecordings(c);
  const std::string folder = out_ + "\\My disc";
  ASSERT_EQ(BurnTo(c, 1, folder), S_OK) << c.sink.Errors();
  EXPECT_TRUE(c.sink.ProgressedOn(GetCurrentThreadId()));
  EXPECT_EQ(at::ListDir(out_), std::vector<std::string>{"My disc"});
  std::vector<std::string> top = at::ListDir(folder);
  // The listing comes in the file system's order, so it is sorted before the comparison.
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"audio_ts", "video_ts"}));
  const std::string ifo = at::ReadAll(folder + "\\video_ts\\vts_01_0.ifo");
  ExpectTitles(ifo);
  KeepTitlesForDecoding(ifo, at::ReadAll(folder + "\\video_ts\\vts_01_1.vob"), "dvd_folder");
  // Burning again over the same folder replaces the disc files.
  c.sink.events.clear();
  // The file set outlives a burn, so this adds a third title to the two already there. The count
  // of 3 below can then only come from a newly written IFO, not from the one left by the first
  // burn.
  ASSERT_EQ(c.a->AddFile(Bstr(Recordings::first.c_str()), 0, 0), S_OK);
  ASSERT_EQ(BurnTo(c, 1, folder), S_OK) << c.sink.Errors();
  EXPECT_EQ(at::TitleTimes(at::ReadAll(folder + "\\video_ts\\vts_01_0.ifo")).size(), 3u);
}

// More titles than the template's grid: the menu gets more, smaller buttons.
TEST_F(BurnTest, AMenuTakesMoreTitlesThanItsTemplatesGrid) {
  Client& c = Open(0);
  ASSERT_EQ(c.a->put_CurrentTemplateIndex(1), S_OK);  // one column of four
  // The same file may be added repeatedly, and each addition makes a title of its own.
  for (int i = 0; i < 7; ++i) ASSERT_EQ(c.a->AddFile(Bstr(Recordings::first.c_str()), 0, 0), S_OK);
  const std::string image = out_ + "\\seven.iso";
  ASSERT_EQ(BurnTo(c, 2, image), S_OK) << c.sink.Errors();
  std::string ifo;
  ASSERT_TRUE(at::IsoFile(image, "VIDEO_TS/VTS_01_0.IFO", &ifo));
  EXPECT_EQ(at::TitleTimes(ifo).size(), 7u);
  // The object allocates the block and the caller frees it with CoTaskMemFree, so it is released
  // only after the picture is written out.
  LONG* block = nullptr;
  ASSERT_EQ(c.a->GetMenuPreview(&block), S_OK);
  const auto* b = reinterpret_cast<const uint8_t*>(block);
  // The block is a whole bitmap file in memory: 54 bytes of headers, then 704 x 576 pixels of 4
  // bytes, 1622070 bytes in all.
  std::ofstream(at::ProgramDir() + "..\\screenshots\\authoring_menu_preview_seven.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(b), std::streamsize(54 + 704 * 576 * 4));
  CoTaskMemFree(block);
}

TEST_F(BurnTest, SvcdAndVcdImagesAndFolders) {
  struct Case {
    LONG disc;
    const char* fixture;
    // Serves as the stem of the image and as the name of the folder that the disc type must
    // contain in the tree.
    const char* folder_name;
  };
  for (const Case& k : {Case{1, "pal-svcd.mpg", "svcd"}, Case{2, "pal-vcd.mpg", "vcd"}}) {
    SCOPED_TRACE(k.fixture);
    Client& c = Open(k.disc);
    const std::string file = at::Fixture(k.fixture);
    ASSERT_EQ(c.a->AddFile(Bstr(file.c_str()), 0, 0), S_OK) << c.sink.Errors();
    // The second copy makes a second title, which is what the track count below depends on.
    ASSERT_EQ(c.a->AddFile(Bstr(file.c_str()), 0, 0), S_OK);
    const std::string bin = out_ + "\\" + k.folder_name + ".bin";
    ASSERT_EQ(BurnTo(c, 2, bin), S_OK) << c.sink.Errors();
    EXPECT_TRUE(c.sink.ProgressedOn(GetCurrentThreadId()));
    const std::string cue = at::ReadAll(out_ + "\\" + k.folder_name + ".cue");
    // The cue sheet names the BIN without a folder, so the pair still works after being moved
    // together.
    EXPECT_NE(cue.find(std::string("FILE \"") + k.folder_name + ".bin\""), std::string::npos) << cue;
    size_t tracks = 0;
    // Each search starts one character after the last match, so every TRACK line is counted once.
    // The variable ends in an underscore to keep the namespace alias at usable in the loop.
    for (size_t at_ = cue.find("TRACK"); at_ != std::string::npos; at_ = cue.find("TRACK", at_ + 1)) ++tracks;
    EXPECT_EQ(tracks, 3u) << "the file system and one track per title";
    std::string bin_data = at::ReadAll(bin);
    // A BIN holds raw CD sectors of 2352 bytes, so any remainder means a partly written sector.
    EXPECT_EQ(bin_data.size() % 2352, 0u);
    // The volume descriptor is in sector 16. In a raw Mode 2 sector 24 bytes of sync, header and
    // subheader come before the data, and one type byte comes before the identifier, so the text
    // starts at 37632 + 25 = 37657.
    EXPECT_EQ(bin_data.compare(16 * 2352 + 24 + 1, 5, "CD001"), 0) << "an ISO 9660 volume in track 1";
    c.sink.events.clear();
    const std::string folder = out_ + "\\" + k.folder_name + "_tree";
    ASSERT_EQ(BurnTo(c, 1, folder), S_OK) << c.sink.Errors();
    EXPECT_TRUE(at::Exists(folder + "\\" + k.folder_name)) << "the control files' folder";
    EXPECT_TRUE(at::Exists(folder + "\\segment"));
    client_.reset();
  }
}

TEST_F(BurnTest, ImageWriterBurnsNumberedVerifiedAndTestWritesNothing) {
  const std::string discs = out_ + "\\discs", cd_only = out_ + "\\cd";
  const std::string ini = work_ + "\\writers.ini";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the engine reads it.
  std::ofstream(ini) << "[Writers]\r\nCount=2\r\n"
                        "[Writer1]\r\nName=KIV image writer\r\nMedia=DVD,CD\r\nFolder=" << discs << "\r\n"
                        "WriteSpeeds=0x00300004\r\nReWriteSpeeds=0x00100004\r\n"
                        "[Writer2]\r\nName=CD only\r\nMedia=CD\r\nFolder=" << cd_only << "\r\n"
                        "WriteSpeeds=0x14\r\nReWriteSpeeds=0x4\r\n";
  SetEnvironmentVariableA("KIV_AUTHWRIGHT_WRITERS", ini.c_str());
  Client& c = Open(0);
  // Removed straight after Open, so the list has to be read while the engine opens, and later
  // tests in this process do not inherit these writers.
  SetEnvironmentVariableA("KIV_AUTHWRIGHT_WRITERS", nullptr);
  AddDvdRecordings(c);
  ASSERT_EQ(c.a->put_OutputType(3), S_OK);
  ASSERT_EQ(c.burn->put_VolumeName(Bstr("HOLIDAY")), S_OK);
  // The writer's set 0x00300004 lacks 0x800000. Halving gives 0x400000, which is absent too, then
  // 0x200000, which is present and is the speed the log must show.
  ASSERT_EQ(c.burn->put_SpeedDvd(0x800000), S_OK);
  ASSERT_EQ(c.a->Burn(0, 0, 0, 0), S_OK) << c.sink.Errors();
  EXPECT_TRUE(c.sink.ProgressedOn(GetCurrentThreadId()));
  bool logged = false, verified = false;
  // The texts may come in any info event, so the whole record is scanned and each flag stays set
  // once found.
  for (const at::Event& e : c.sink.events) {
    logged = logged || (e.kind == at::Event::kInfo && e.text.find("speed 0x200000") != std::string::npos);
    verified = verified || (e.kind == at::Event::kInfo && e.text.find("verified") != std::string::npos);
  }
  EXPECT_TRUE(logged) << "the matched speed is logged";
  EXPECT_TRUE(verified);
  ASSERT_EQ(at::ListDir(discs), std::vector<std::string>{"HOLIDAY.iso"});
  // Nothing is changed between the two burns, so both ask for the same file name and the second
  // has to be numbered.
  ASSERT_EQ(c.a->Burn(0, 0, 0, 0), S_OK) << c.sink.Errors();
  std::vector<std::string> burned = at::ListDir(discs);
  // A space sorts before a full stop, which puts the numbered name first.
  std::sort(burned.begin(), burned.end());
  EXPECT_EQ(burned, (std::vector<std::string>{"HOLIDAY (2).iso", "HOLIDAY.iso"})) << "never overwritten";
  std::string vts;
  EXPECT_TRUE(at::IsoFile(discs + "\\HOLIDAY (2).iso", "VIDEO_TS/VTS_01_0.IFO", &vts));
  ExpectTitles(vts);
  // writers.ini is this test's own file in the work folder; anything beside it would be left over
  // from the burn.
  EXPECT_TRUE(at::ListDir(work_) == std::vector<std::string>{"writers.ini"}) << "no temporaries are left";

  // A test write does everything and keeps nothing.
  ASSERT_EQ(c.burn->put_TestWrite(1), S_OK);
  ASSERT_EQ(c.a->Burn(0, 0, 0, 0), S_OK) << c.sink.Errors();
  burned = at::ListDir(discs);
  // The two images of the earlier burns are still the only ones, so the test write added none.
  EXPECT_EQ(burned.size(), 2u);
  EXPECT_TRUE(at::ListDir(work_) == std::vector<std::string>{"writers.ini"});
  // The setting stays with the object until it is changed, and the SVCD burn below must leave real
  // files.
  ASSERT_EQ(c.burn->put_TestWrite(0), S_OK);

  // A DVD on a CD writer is refused; an SVCD goes to it as BIN and CUE.
  ASSERT_EQ(c.a->put_CurrentWriter(1), S_OK);
  c.sink.events.clear();
  EXPECT_EQ(c.a->Burn(0, 0, 0, 0), E_FAIL);
  EXPECT_NE(c.sink.Errors().find("does not take DVD"), std::string::npos) << c.sink.Errors();
  // Init turns the same object to SVCD. The output type, writer and volume name set before are
  // still in force, as the HOLIDAY files in the CD folder show.
  ASSERT_EQ(c.a->Init(1, 1, 0), S_OK);
  // The DVD recordings are dropped, so the SVCD holds just the file added next.
  ASSERT_EQ(c.a->ResetFileSet(), S_OK);
  ASSERT_EQ(c.a->AddFile(Bstr(at::Fixture("pal-svcd.mpg").c_str()), 0, 0), S_OK);
  ASSERT_EQ(c.a->Burn(0, 0, 0, 0), S_OK) << c.sink.Errors();
  std::vector<std::string> cd = at::ListDir(cd_only);
  std::sort(cd.begin(), cd.end());
  EXPECT_EQ(cd, (std::vector<std::string>{"HOLIDAY.bin", "HOLIDAY.cue"}));
  EXPECT_NE(at::ReadAll(cd_only + "\\HOLIDAY.cue").find("FILE \"HOLIDAY.bin\""), std::string::npos);
}

TEST_F(BurnTest, CancelFromTheSinkStopsTheBurnAndLeavesNothing) {
  Client& c = Open(0);
  AddDvdRecordings(c);
  // The sink refuses every progress call from position 30 on, so the burn is stopped part way with
  // work already on disk.
  c.sink.cancel_at = 30;
  const std::string image = out_ + "\\disc.iso";
  EXPECT_EQ(BurnTo(c, 2, image), E_FAIL);
  // Taken directly after the burn returns, so that the checks do not count. Unsigned subtraction
  // gives the right interval even when the tick counter wraps.
  const DWORD ended = GetTickCount();
  // A tick of 0 would mean the sink never refused a call, and the burn failed for some other
  // reason.
  ASSERT_NE(c.sink.cancel_tick, 0u);
  EXPECT_LT(ended - c.sink.cancel_tick, 1000u) << "the burn ends within a second of the cancel";
  EXPECT_TRUE(at::ListDir(out_).empty()) << "no image, nothing staged";
  EXPECT_TRUE(at::ListDir(work_).empty()) << "no temporaries";
  // The cancel does not stick.
  c.sink.cancel_at = -1;
  c.sink.events.clear();
  // The same object and file set are used again, so this also shows that a cancel keeps the added
  // files.
  EXPECT_EQ(BurnTo(c, 2, image), S_OK) << c.sink.Errors();
  EXPECT_TRUE(at::Exists(image));
}

// A hidden window of the test's thread with its own handler.
HWND TestWindow(WNDPROC proc, const char* class_name) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  // A class name can be registered once per module, so each test passes its own name along with
  // its own handler.
  wc.lpszClassName = class_name;
  RegisterClassA(&wc);
  return CreateWindowA(class_name, "Burning", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
}

// A Cancel button of a window on the burning thread: its click arrives as a
// window message while the burn runs, and acts.
LRESULT CALLBACK CancelWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
    // The window's user data must point to a live sink before the message arrives. The flag makes
    // the next OnProgress answer -1; the handler itself does not touch the burn.
    reinterpret_cast<at::Sink*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA))->cancel_requested = true;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST_F(BurnTest, ACancelButtonActsDuringTheBurn) {
  HWND window = TestWindow(CancelWindowProc, "KivAuthoringTestProgress");
  ASSERT_NE(window, nullptr);
  Client& c = Open(0);
  // The sink is a member of the client, so the window is destroyed at the end of the test, before
  // TearDown deletes the client.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&c.sink));
  AddDvdRecordings(c);
  // The sink only posts the message. It reaches the window procedure during Burn only if the burn
  // dispatches messages on this thread, which the flag checked below proves.
  c.sink.post_to = window;
  EXPECT_EQ(BurnTo(c, 2, out_ + "\\disc.iso"), E_FAIL);
  EXPECT_TRUE(c.sink.cancel_requested) << "the click was handled during the burn";
  EXPECT_TRUE(at::ListDir(out_).empty());
  DestroyWindow(window);
}

// What a window's handler asks of the object while the burn runs: a second
// burn is refused, and the file set the burn works on stays as it is.
IAuthoring* g_reentrant = nullptr;
// Starts as S_OK, so an E_FAIL seen afterwards must come from the nested call.
HRESULT g_nested_burn = S_OK;
LRESULT CALLBACK NestedWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL && g_reentrant) {
    g_nested_burn = g_reentrant->Burn(0, 0, 0, 0);
    // Would empty the file set if it took effect; the two titles read back from the image show
    // that it does not.
    g_reentrant->ResetFileSet();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST_F(BurnTest, WindowMessagesDuringABurnCannotChangeIt) {
  HWND window = TestWindow(NestedWindowProc, "KivAuthoringTestNested");
  ASSERT_NE(window, nullptr);
  Client& c = Open(0);
  AddDvdRecordings(c);
  // A borrowed pointer without a reference of its own, set just for the burn and cleared before
  // the client goes away.
  g_reentrant = c.a;
  c.sink.post_to = window;
  const std::string image = out_ + "\\disc.iso";
  EXPECT_EQ(BurnTo(c, 2, image), S_OK) << c.sink.Errors();
  g_reentrant = nullptr;
  EXPECT_EQ(g_nested_burn, E_FAIL);
  // The refusal is reported through the same sink as the outer burn, which still succeeds.
  EXPECT_NE(c.sink.Errors().find("A disc is being made"), std::string::npos);
  std::string ifo;
  ASSERT_TRUE(at::IsoFile(image, "VIDEO_TS/VTS_01_0.IFO", &ifo));
  ExpectTitles(ifo);
  DestroyWindow(window);
}

TEST_F(BurnTest, MakeBuildsTheStructureIntoAPath) {
  Client& c = Open(0);
  AddDvdRecordings(c);
  const std::string folder = out_ + "\\made", image = out_ + "\\made.iso";
  // Make takes the path and the type as arguments, with 1 for a folder tree and 2 for an image as
  // in BurnTo, so no output type or image name is set first.
  ASSERT_EQ(c.a->Make(Bstr(folder.c_str()), 1), S_OK) << c.sink.Errors();
  ExpectTitles(at::ReadAll(folder + "\\video_ts\\vts_01_0.ifo"));
  ASSERT_EQ(c.a->Make(Bstr(image.c_str()), 2), S_OK) << c.sink.Errors();
  std::string ifo;
  ASSERT_TRUE(at::IsoFile(image, "VIDEO_TS/VTS_01_0.IFO", &ifo));
  ExpectTitles(ifo);
  // A cancel during a burn does not stick to the next Make either.
  c.sink.cancel_at = 10;
  EXPECT_EQ(BurnTo(c, 2, out_ + "\\cancelled.iso"), E_FAIL);
  c.sink.cancel_at = -1;
  EXPECT_EQ(c.a->Make(Bstr((out_ + "\\again.iso").c_str()), 2), S_OK) << c.sink.Errors();
}

TEST_F(BurnTest, BadInputFailsWithMessagesAndLeavesNothing) {
  const std::string afile = out_ + "\\a file";
  // An ordinary file in the place of a folder: the path below it in one of the cases cannot be
  // created. It is also the one entry the output folder may hold after each case.
  std::ofstream(afile) << "x";
  struct Case {
    const char* label;
    std::string file;        // added to a DVD project
    bool strict;             // StandardsRelaxed 0
    std::string templates;   // the templates folder
    std::string image;       // where the image goes
    // True only for the missing file. The contents of a file are not judged when it is added, so
    // the damaged and non-MPEG files are accepted and fail at the burn.
    bool add_fails;
  };
  const Case cases[] = {
      {"damaged MPEG", at::Fixture("damaged.mpg"), false, at::ShippedTemplates(), out_ + "\\d1.iso", false},
      {"not MPEG", at::Fixture("text.mpg"), false, at::ShippedTemplates(), out_ + "\\d.iso", false},
      {"SVCD file in a DVD", at::Fixture("pal-svcd.mpg"), true, at::ShippedTemplates(), out_ + "\\d.iso", false},
      {"missing templates", Recordings::first, false, out_ + "\\no templates", out_ + "\\d.iso", false},
      {"image path cannot be made", Recordings::first, false, at::ShippedTemplates(), afile + "\\sub\\d.iso", false},
      {"missing file", out_ + "\\gone.mpg", false, at::ShippedTemplates(), out_ + "\\d.iso", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    // Open must succeed even with a templates folder that does not exist; that error belongs to
    // the burn.
    Client& c = Open(0, k.templates);
    if (k.strict) {
      ASSERT_EQ(c.a->put_StandardsRelaxed(0), S_OK);
    }
    HRESULT added = c.a->AddFile(Bstr(k.file.c_str()), 0, 0);
    EXPECT_EQ(added, k.add_fails ? E_FAIL : S_OK) << c.sink.Errors();
    // Runs even when the file was refused, since a burn after a failed AddFile has to fail as
    // well.
    EXPECT_EQ(BurnTo(c, 2, k.image), E_FAIL);
    EXPECT_FALSE(c.sink.Errors().empty());
    EXPECT_EQ(at::ListDir(out_), std::vector<std::string>{"a file"}) << c.sink.Errors();
    EXPECT_TRUE(at::ListDir(work_).empty());
    client_.reset();
  }
}

}  // namespace
