// Authoring and DiskWriter through the registered engine, as a client uses
// them: interfaces, the records' defaults and setter checks, the library's
// context, one current object per process, templates, menu preview, writers
// and speed matching.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "authoring_client.h"

namespace {

using kiv::authoring_test::Client;
using kiv::test::Bstr;
using kiv::test::Narrow;

class AuthoringTest : public kiv::test::ComTest {};

TEST_F(AuthoringTest, InterfacesOfBothClasses) {
  IAuthoring* a = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Authoring, nullptr, CLSCTX_INPROC_SERVER, IID_IAuthoring,
                             reinterpret_cast<void**>(&a)),
            S_OK);
  kiv::test::ExpectInterfaces(a, {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_IAuthoring, "IAuthoring", S_OK},
      {&IID_IBurnSession, "IBurnSession", S_OK},
      {&IID_IConnectionPointContainer, "IConnectionPointContainer", S_OK},
      {&IID_IDiskWriter, "IDiskWriter", E_NOINTERFACE},
      {&IID_IBurner, "IBurner", E_NOINTERFACE},
  });
  a->Release();
  IDiskWriter* w = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DiskWriter, nullptr, CLSCTX_INPROC_SERVER, IID_IDiskWriter,
                             reinterpret_cast<void**>(&w)),
            S_OK);
  kiv::test::ExpectInterfaces(w, {
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_IDiskWriter, "IDiskWriter", S_OK},
      {&IID_IAuthoring, "IAuthoring", E_NOINTERFACE},
  });
  // Never filled: an empty name and zeros.
  BSTR name = kiv::test::Sentinel<BSTR>();
  // The name starts as a sentinel, so an empty string afterwards can only have been written by
  // get_Name.
  EXPECT_EQ(w->get_Name(&name), S_OK);
  EXPECT_EQ(Narrow(name), "");
  SysFreeString(name);
  // Starting at 7 separates a flag value of 0 that was written from a variable that was left
  // alone.
  LONG v = 7;
  EXPECT_EQ(w->get_Flags(&v), S_OK);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(w->get_WriteSpeeds(nullptr), E_POINTER);
  w->Release();
}

// OpenEngine is not called in this test, so what passes here belongs to the object itself. The
// three tables cover defaults, accepted and refused values, and the members that need the library.
TEST_F(AuthoringTest, DefaultsAndSetterChecksWithoutTheLibrary) {
  Client c;
  ASSERT_EQ(c.Create(), S_OK);
  struct Get {
    const char* label;
    HRESULT (STDMETHODCALLTYPE IAuthoring::*get)(SHORT*);
    SHORT expected;
  };
  // Pointers to members let one loop check both the value and the null out-pointer of these
  // getters. The default regions mask of 63 is 0x3F, the six lowest bits set.
  const Get gets[] = {
      {"VideoType", &IAuthoring::get_VideoType, 2},
      {"StandardsRelaxed", &IAuthoring::get_StandardsRelaxed, 1},
      {"AspectRatio", &IAuthoring::get_AspectRatio, 0},
      {"RegionsMask", &IAuthoring::get_RegionsMask, 63},
      {"DeleteTempFiles", &IAuthoring::get_DeleteTempFiles, 1},
  };
  for (const Get& g : gets) {
    // -99 is not an expected default, so a getter that returned S_OK without writing would fail
    // the comparison below.
    SHORT v = -99;
    EXPECT_EQ((c.a->*g.get)(&v), S_OK) << g.label;
    EXPECT_EQ(v, g.expected) << g.label;
    EXPECT_EQ((c.a->*g.get)(nullptr), E_POINTER) << g.label;
  }
  SHORT audio = -1;
  EXPECT_EQ(c.a->get_AudioType(0, &audio), S_OK);
  EXPECT_EQ(audio, 2);
  LONG output = 0;
  EXPECT_EQ(c.a->get_OutputType(&output), S_OK);
  EXPECT_EQ(output, 3);

  struct Put {
    const char* label;
    HRESULT hr;
    HRESULT expected;
  };
  // The calls run here, while the array is filled, and a braced list is evaluated in order.
  // AudioType is therefore refused 3, set to 5 and refused for stream 1 before the loop compares a
  // single result; moving a row can change what the reads after the loop find.
  const Put puts[] = {
      {"VideoType 1", c.a->put_VideoType(1), E_INVALIDARG},
      {"VideoType 0", c.a->put_VideoType(0), S_OK},
      {"AudioType 3", c.a->put_AudioType(0, 3), E_INVALIDARG},
      {"AudioType 5", c.a->put_AudioType(0, 5), S_OK},
      {"AudioType stream 1", c.a->put_AudioType(1, 2), E_INVALIDARG},
      {"AspectRatio 2", c.a->put_AspectRatio(2), E_INVALIDARG},
      {"AspectRatio 1", c.a->put_AspectRatio(1), S_OK},
      {"OutputType 0", c.a->put_OutputType(0), E_INVALIDARG},
      {"OutputType 4", c.a->put_OutputType(4), E_INVALIDARG},
      {"OutputType 2", c.a->put_OutputType(2), S_OK},
      {"RegionsMask any", c.a->put_RegionsMask(0x1FF), S_OK},
  };
  for (const Put& p : puts) EXPECT_EQ(p.hr, p.expected) << p.label;
  SHORT v = 0;
  EXPECT_EQ(c.a->get_AudioType(1, &v), E_INVALIDARG);
  c.a->get_AudioType(0, &v);
  EXPECT_EQ(v, 5) << "the refused values changed nothing";
  // 0x1FF is accepted but comes back as 0x1FF & 0xFF = 0xFF, which is 255 and still positive in a
  // SHORT.
  c.a->get_RegionsMask(&v);
  EXPECT_EQ(v, 0xFF) << "the low byte is kept";

  // Members that need the library, before OpenEngine.
  LONG n = 0;
  LONG* preview = nullptr;
  BSTR s = nullptr;
  IDiskWriter* w = nullptr;
  // These calls also run while the array is filled. A null GetMenuPreview pointer gives
  // E_ACCESSDENIED here, so the closed library is noticed before the pointer is looked at. The
  // last three rows get their answers from checks that do not depend on the library being open.
  const Put closed[] = {
      {"Init", c.a->Init(0, 1, 0), E_ACCESSDENIED},
      {"WritersCount", c.a->get_WritersCount(&n), E_ACCESSDENIED},
      {"Writer", c.a->get_Writer(0, &w), E_ACCESSDENIED},
      {"CurrentWriter", c.a->put_CurrentWriter(0), E_ACCESSDENIED},
      {"AddFile", c.a->AddFile(Bstr("C:\\x.mpg"), 0, 0), E_ACCESSDENIED},
      {"Burn", c.a->Burn(0, 0, 0, 0), E_ACCESSDENIED},
      {"Make", c.a->Make(Bstr("C:\\x"), 1), E_ACCESSDENIED},
      {"TemplatesCount", c.a->get_TemplatesCount(&n), E_ACCESSDENIED},
      {"TemplateName", c.a->get_TemplateName(0, &s), E_ACCESSDENIED},
      {"ResetFileSet", c.a->ResetFileSet(), E_ACCESSDENIED},
      {"GetMenuPreview", c.a->GetMenuPreview(&preview), E_ACCESSDENIED},
      {"GetMenuPreview null", c.a->GetMenuPreview(nullptr), E_ACCESSDENIED},
      {"SpeedCd put", c.burn->put_SpeedCd(4), E_ACCESSDENIED},
      {"SpeedDvd get", c.burn->get_SpeedDvd(&n), E_ACCESSDENIED},
      {"WriteProtection", c.burn->put_WriteProtection(1), E_NOTIMPL},
      {"VolumePublisher null", c.burn->get_VolumePublisher(nullptr), E_POINTER},
      {"VolumeCopyright", c.burn->put_VolumeCopyright(Bstr("x")), E_NOTIMPL},
  };
  for (const Put& p : closed) EXPECT_EQ(p.hr, p.expected) << p.label;
}

// Paths are kept whole or refused: a shortened path would name another
// place. The volume name is a label and is cut.
TEST_F(AuthoringTest, LongPathsAreRefusedAndLabelsCut) {
  Client c;
  ASSERT_EQ(c.Create(), S_OK);
  const std::string fits = "C:\\" + std::string(257, 'a');  // 260 characters
  // One character more than the longest accepted path: 261 against 260.
  const std::string too_long = fits + "b";
  ASSERT_EQ(c.burn->put_ImageName(Bstr(fits.c_str())), S_OK);
  EXPECT_EQ(c.burn->put_ImageName(Bstr(too_long.c_str())), E_INVALIDARG);
  BSTR got = nullptr;
  ASSERT_EQ(c.burn->get_ImageName(&got), S_OK);
  EXPECT_EQ(Narrow(got), fits) << "a refused name leaves the old one";
  SysFreeString(got);
  EXPECT_EQ(c.a->put_TempFolder(Bstr(too_long.c_str())), E_INVALIDARG);
  EXPECT_EQ(c.a->OpenEngine(Bstr(too_long.c_str())), E_INVALIDARG);
  // A label of 200 characters is accepted and its first 128 are kept, whereas the path setters
  // above refuse a value that is too long.
  ASSERT_EQ(c.burn->put_VolumeName(Bstr(std::string(200, 'V').c_str())), S_OK);
  ASSERT_EQ(c.burn->get_VolumeName(&got), S_OK);
  EXPECT_EQ(Narrow(got), std::string(128, 'V'));
  SysFreeString(got);
  // The path ends two levels below the test's directory. CreateDirectory makes one level at a
  // time, so the setter has to create the parent before the last folder.
  const std::string temp = kiv::authoring_test::TempDir("tempfolder") + "\\made\\here";
  EXPECT_EQ(c.a->put_TempFolder(Bstr(temp.c_str())), S_OK);
  EXPECT_TRUE(kiv::authoring_test::Exists(temp)) << "the folder is created";
  ASSERT_EQ(c.a->get_TempFolder(&got), S_OK);
  EXPECT_EQ(Narrow(got), temp);
  SysFreeString(got);
}

// Follows the claim on the library through its life: taken by opening, refused to others while
// held, untouched by an object that did not open, and free again once the holder is released.
TEST_F(AuthoringTest, OneObjectHoldsTheLibraryAtATime) {
  auto first = std::make_unique<Client>();
  ASSERT_EQ(first->Open(kiv::authoring_test::ShippedTemplates()), S_OK);
  // The argument is no template folder, yet the call succeeds, because an object that is already
  // open does not open again.
  EXPECT_EQ(first->a->OpenEngine(Bstr("ignored")), S_OK) << "a second open changes nothing";
  {
    Client second;
    EXPECT_EQ(second.Create(), E_FAIL);
  }
  {
    // An object made before the first opened, released without opening:
    // the first stays current.
    IAuthoring* never = nullptr;
    // Creation is refused while another object has the library open, so the holder must go before
    // the next object can be made.
    first.reset();
    ASSERT_EQ(CoCreateInstance(CLSID_Authoring, nullptr, CLSCTX_INPROC_SERVER, IID_IAuthoring,
                               reinterpret_cast<void**>(&never)),
              S_OK);
    // This second creation succeeds although the earlier object still exists: opening makes an
    // object current, creating it does not.
    first = std::make_unique<Client>();
    ASSERT_EQ(first->Open(kiv::authoring_test::ShippedTemplates()), S_OK);
    // Releasing an object that is not current must leave the current one in place. If it cleared
    // the claim, the third client below would be created instead of getting E_FAIL.
    never->Release();
    Client third;
    EXPECT_EQ(third.Create(), E_FAIL);
  }
  // The third client is gone with its block, so this releases the last object and the library can
  // be opened afresh.
  first.reset();
  Client after;
  EXPECT_EQ(after.Open(kiv::authoring_test::ShippedTemplates()), S_OK);
}

// A copy of the engine in a folder without Authwright.dll: the object stays
// without a context and every member behaves so.
TEST_F(AuthoringTest, WithoutTheLibraryOpenEngineFailsAndNothingOpens) {
  const std::string dir = kiv::authoring_test::TempDir("nolibrary");
  const std::string copy = dir + "\\Kivcore.dll";
  // FALSE lets the copy replace a file left behind by an earlier run.
  ASSERT_TRUE(CopyFileA((kiv::authoring_test::ProgramDir() + "Kivcore.dll").c_str(), copy.c_str(), FALSE));
  // A different full path makes Windows load a separate module with its own globals, even when the
  // registered engine is already in the process.
  HMODULE engine = LoadLibraryA(copy.c_str());
  ASSERT_NE(engine, nullptr);
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  // Asking the copy for its class object goes round the registry, through which CoCreateInstance
  // would reach the registered engine instead.
  auto get = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(engine, "DllGetClassObject")));
  ASSERT_NE(get, nullptr);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(get(CLSID_Authoring, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  IAuthoring* a = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IAuthoring, reinterpret_cast<void**>(&a)), S_OK);
  factory->Release();
  EXPECT_EQ(a->OpenEngine(Bstr(kiv::authoring_test::ShippedTemplates().c_str())), E_UNEXPECTED);
  // After a failed open the object answers as it does before the first open, with E_ACCESSDENIED.
  // The open itself reports E_UNEXPECTED, so a caller can tell the two apart.
  EXPECT_EQ(a->Init(0, 1, 0), E_ACCESSDENIED);
  LONG n = 0;
  EXPECT_EQ(a->get_TemplatesCount(&n), E_ACCESSDENIED);
  EXPECT_EQ(a->Burn(0, 0, 0, 0), E_ACCESSDENIED);
  EXPECT_EQ(a->OpenEngine(Bstr("again")), E_UNEXPECTED) << "each use tries the load again";
  // The order matters: the object's code lies in the copied module, so it must be released before
  // the module is unloaded, and Windows does not delete the file of a module that is still loaded.
  a->Release();
  FreeLibrary(engine);
  kiv::authoring_test::RemoveTree(dir);
}

TEST_F(AuthoringTest, InitSetsTheRecordsByDiscType) {
  Client c;
  ASSERT_EQ(c.Open(kiv::authoring_test::ShippedTemplates()), S_OK);
  struct Case {
    LONG disc;
    SHORT video, regions;
  };
  // Disc type 2 comes first on purpose of coverage: the values for type 0, 2 and 63, equal a new
  // object's defaults and would match even if Init did nothing. After type 2 has set both to 0,
  // Init has to put them back.
  for (const Case& k : {Case{2, 0, 0}, Case{0, 2, 63}, Case{1, 2, 0}}) {
    ASSERT_EQ(c.a->Init(k.disc, 1, 0), S_OK) << k.disc;
    SHORT v = -1, r = -1;
    c.a->get_VideoType(&v);
    c.a->get_RegionsMask(&r);
    EXPECT_EQ(v, k.video) << "disc type " << k.disc;
    EXPECT_EQ(r, k.regions) << "disc type " << k.disc;
  }
  // A refused disc type shows up twice, as E_FAIL from the call and as an error event that names
  // the number.
  EXPECT_EQ(c.a->Init(3, 1, 0), E_FAIL);
  EXPECT_NE(c.sink.Errors().find("Invalid disc type 3"), std::string::npos) << c.sink.Errors();
}

// The library's messages become events with their text, cut to 1023 characters.
TEST_F(AuthoringTest, LibraryMessagesBecomeEventsCutToTheirBuffer) {
  Client c;
  ASSERT_EQ(c.Open(kiv::authoring_test::ShippedTemplates()), S_OK);
  // The path alone has 3 + 1500 + 4 = 1507 characters, so the message that quotes it is certain to
  // exceed the 1023 kept.
  const std::string missing = "C:\\" + std::string(1500, 'm') + ".mpg";
  EXPECT_EQ(c.a->AddFile(Bstr(missing.c_str()), 0, 0), E_FAIL);
  // The size is asserted first because indexing an empty vector below would be undefined.
  ASSERT_EQ(c.sink.events.size(), 1u);
  const kiv::authoring_test::Event& e = c.sink.events[0];
  EXPECT_EQ(e.kind, kiv::authoring_test::Event::kError);
  EXPECT_EQ(e.value, -1);
  EXPECT_EQ(e.text.size(), 1023u);
  // The twelve characters compared are the nine of "The file " and the three of the drive prefix,
  // which shows that the cut takes the tail and leaves the beginning.
  EXPECT_EQ(e.text.compare(0, 12, "The file C:\\"), 0) << e.text.substr(0, 40);
  // The event arrives on the thread that called AddFile, not on a worker thread.
  EXPECT_EQ(e.thread, GetCurrentThreadId());
}

TEST_F(AuthoringTest, ShippedTemplatesAreListedAndNamed) {
  Client c;
  ASSERT_EQ(c.Open(kiv::authoring_test::ShippedTemplates()), S_OK);
  LONG count = 0;
  ASSERT_EQ(c.a->get_TemplatesCount(&count), S_OK);
  // Two templates are the least this test can work with, since it selects index 1 further down.
  ASSERT_GE(count, 2);
  for (LONG i = 0; i < count; ++i) {
    BSTR name = nullptr;
    ASSERT_EQ(c.a->get_TemplateName(i, &name), S_OK);
    EXPECT_FALSE(Narrow(name).empty()) << i;
    SysFreeString(name);
  }
  BSTR name = kiv::test::Sentinel<BSTR>();
  // The count is the first index past the end, as indices run from 0 to count - 1.
  EXPECT_EQ(c.a->get_TemplateName(count, &name), E_FAIL);
  EXPECT_EQ(c.a->get_TemplateName(0, nullptr), E_POINTER);
  EXPECT_EQ(c.a->put_CurrentTemplateIndex(1), S_OK);
  LONG index = 0;
  c.a->get_CurrentTemplateIndex(&index);
  EXPECT_EQ(index, 1);
}

// Writes a preview bitmap where a person can look at it.
void SaveShot(const uint8_t* bmp, size_t size, const std::string& name) {
  std::string dir = kiv::authoring_test::ProgramDir() + "..\\screenshots";
  // The result is not checked because the call also fails when the folder already exists, which is
  // fine here.
  CreateDirectoryA(dir.c_str(), nullptr);
  // Binary mode keeps pixel bytes of 0x0A from being widened to CR LF, which would shift the rest
  // of the bitmap.
  std::ofstream(dir + "\\" + name, std::ios::binary).write(reinterpret_cast<const char*>(bmp), std::streamsize(size));
}

TEST_F(AuthoringTest, MenuPreviewHasTheDiscSizeAndShowsTheTemplate) {
  Client c;
  ASSERT_EQ(c.Open(kiv::authoring_test::ShippedTemplates()), S_OK);
  const std::string rec = kiv::authoring_test::TempDir("preview") + "\\Summer holiday.mpg";
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // AddFile looks at it. One byte is enough content for AddFile to accept it.
  std::ofstream(rec) << "x";
  ASSERT_EQ(c.a->AddFile(Bstr(rec.c_str()), 0, 0), S_OK);
  struct Case {
    LONG disc, standard, width, height;
  };
  // The columns are disc type, standard, width and height. Standard 1 gives the 576 or 288 line
  // pictures, standard 0 those of 480 or 240 lines.
  const Case cases[] = {{0, 1, 704, 576}, {0, 0, 704, 480}, {1, 1, 480, 576}, {1, 0, 480, 480},
                        {2, 1, 352, 288}, {2, 0, 352, 240}};
  for (const Case& k : cases) {
    // The recording is added once, before the loop, and its button is expected in each preview, so
    // Init must keep the titles already added.
    ASSERT_EQ(c.a->Init(k.disc, k.standard, 0), S_OK);
    LONG* block = nullptr;
    ASSERT_EQ(c.a->GetMenuPreview(&block), S_OK);
    const auto* b = reinterpret_cast<const uint8_t*>(block);
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    // The info header begins at byte 14, right after the file header, which is not aligned for its
    // 32-bit fields. Copying both headers out avoids reading them in place.
    memcpy(&fh, b, sizeof fh);
    memcpy(&ih, b + sizeof fh, sizeof ih);
    // The headers take 14 + 40 = 54 bytes and a pixel takes 4. For 704 x 576 that is 1,622,016 +
    // 54 = 1,622,070 bytes.
    const size_t total = 54 + size_t(k.width) * k.height * 4;
    EXPECT_EQ(fh.bfType, 0x4D42);
    EXPECT_EQ(fh.bfSize, total);
    EXPECT_EQ(fh.bfOffBits, 54u);
    EXPECT_EQ(ih.biWidth, k.width);
    EXPECT_EQ(ih.biHeight, k.height) << "bottom-up";
    EXPECT_EQ(ih.biBitCount, 32);
    EXPECT_EQ(ih.biSizeImage, size_t(k.width) * k.height * 4);
    // The template's picture: not one flat colour; its gradient runs from a
    // dark top row (stored last) to a lighter bottom row (stored first).
    const uint8_t* pixels = b + 54;
    // Both samples are taken at the third pixel of their row, 4 * 2 bytes in, so they differ in
    // height but not in column.
    const uint8_t* bottom = pixels + 4 * 2;                                  // row 0 in memory
    const uint8_t* top = pixels + size_t(k.height - 1) * k.width * 4 + 4 * 2;  // last row in memory
    EXPECT_GT(bottom[0] + bottom[1] + bottom[2], top[0] + top[1] + top[2]) << k.disc << "/" << k.standard;
    // The title's button: the frame colour (F0C040) appears.
    bool frame = false;
    for (size_t i = 0; i < size_t(k.width) * k.height && !frame; ++i) {
      const uint8_t* p = pixels + i * 4;
      // Pixels are stored blue, green, red. F0C040 is red 240, green 192 and blue 64, which falls
      // inside these bounds; the margins admit slightly different shades.
      frame = p[2] > 200 && p[1] > 160 && p[1] < 220 && p[0] < 100;
    }
    EXPECT_TRUE(frame) << k.disc << "/" << k.standard;
    // One picture is enough to look at. It has to be saved before the block is freed below.
    if (k.disc == 0 && k.standard == 1) SaveShot(b, total, "authoring_menu_preview_dvd.bmp");
    CoTaskMemFree(block);
  }
  ASSERT_EQ(c.a->Init(0, 1, 0), S_OK);
  // With the library open a null pointer is reported as E_POINTER, where a closed object answers
  // E_ACCESSDENIED to the same call.
  EXPECT_EQ(c.a->GetMenuPreview(nullptr), E_POINTER);
}

// Writers of a test settings file and the burn session's speed matching.
TEST_F(AuthoringTest, WritersAndSpeedMatching) {
  const std::string dir = kiv::authoring_test::TempDir("writers");
  const std::string ini = dir + "\\writers.ini";
  std::ofstream(ini) << "[Writers]\r\nCount=2\r\n"
                        "[Writer1]\r\nName=Slow CD\r\nMedia=CD\r\nFolder=" << dir << "\\cd\r\n"
                        "WriteSpeeds=0x14\r\nReWriteSpeeds=0x4\r\n"
                        "[Writer2]\r\nName=Both media\r\nMedia=DVD,CD\r\nFolder=" << dir << "\\both\r\n"
                        "WriteSpeeds=0x00300800\r\nReWriteSpeeds=0x00100400\r\n";
  SetEnvironmentVariableA("KIV_AUTHWRIGHT_WRITERS", ini.c_str());
  Client c;
  // The result is held back until the variable is cleared. An ASSERT here would leave the test on
  // failure with the variable still set for the tests that follow.
  HRESULT opened = c.Open(kiv::authoring_test::ShippedTemplates());
  SetEnvironmentVariableA("KIV_AUTHWRIGHT_WRITERS", nullptr);
  ASSERT_EQ(opened, S_OK);
  LONG count = 0;
  ASSERT_EQ(c.a->get_WritersCount(&count), S_OK);
  ASSERT_EQ(count, 2);
  IDiskWriter* w = nullptr;
  // Indices count from 0 while the file's sections count from 1, so index 1 is the section
  // Writer2.
  ASSERT_EQ(c.a->get_Writer(1, &w), S_OK);
  BSTR name = nullptr;
  LONG flags = 0, speeds = 0, rewrite = 0;
  w->get_Name(&name);
  w->get_Flags(&flags);
  w->get_WriteSpeeds(&speeds);
  w->get_ReWriteSpeeds(&rewrite);
  EXPECT_EQ(Narrow(name), "Both media");
  EXPECT_EQ(flags, 7) << "CD, DVD, image file";
  EXPECT_EQ(speeds, 0x00300800);
  EXPECT_EQ(rewrite, 0x00100400);
  SysFreeString(name);
  w->Release();
  w = kiv::test::Sentinel<IDiskWriter*>();
  // A negative index is a bad argument, whereas 2, the first index past the two writers, gives
  // E_FAIL.
  EXPECT_EQ(c.a->get_Writer(-1, &w), E_INVALIDARG);
  EXPECT_EQ(c.a->get_Writer(2, &w), E_FAIL);
  EXPECT_EQ(c.a->put_CurrentWriter(2), E_FAIL);

  struct Case {
    const char* label;
    LONG writer;
    bool dvd;
    LONG requested, expected;  // the OR of write and rewrite speed
  };
  // Write and rewrite speeds are matched separately and then combined. For 0x40 on the first
  // writer, the write speed halves through 0x20 to 0x10 and the rewrite speed goes down to 0x4,
  // giving 0x14. For 0x1000 on the second, they stop at 0x800 and 0x400, giving 0xC00.
  const Case cases[] = {
      {"CD 8 over 0x14 / 0x4", 0, false, 8, 4},
      {"CD 0x40 over 0x14 / 0x4", 0, false, 0x40, 0x10 | 0x4},
      {"CD 0", 0, false, 0, 0},
      {"CD 0x10 in the set", 0, false, 0x10, 0x10 | 0x4},
      {"DVD 0x800000 halved", 1, true, 0x800000, 0x200000 | 0x100000},
      {"DVD 0x100000 in both", 1, true, 0x100000, 0x100000},
      {"CD 0x1000 halved", 1, false, 0x1000, 0x800 | 0x400},
  };
  for (const Case& k : cases) {
    // The writer is chosen before the speed is put, because the request is matched against the
    // current writer's sets.
    ASSERT_EQ(c.a->put_CurrentWriter(k.writer), S_OK) << k.label;
    LONG got = -1;
    if (k.dvd) {
      ASSERT_EQ(c.burn->put_SpeedDvd(k.requested), S_OK) << k.label;
      ASSERT_EQ(c.burn->get_SpeedDvd(&got), S_OK);
    } else {
      ASSERT_EQ(c.burn->put_SpeedCd(k.requested), S_OK) << k.label;
      ASSERT_EQ(c.burn->get_SpeedCd(&got), S_OK);
    }
    EXPECT_EQ(got, k.expected) << k.label;
  }
  LONG current = -5;
  // The last row of the table chose writer 1, and setting speeds has not changed that.
  ASSERT_EQ(c.a->get_CurrentWriter(&current), S_OK);
  EXPECT_EQ(current, 1);
}

}  // namespace
