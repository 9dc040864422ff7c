// The snapshot view: a full PAL picture shown, saved through the dialog
// (1,244,214 bytes, and the window goes) and copied to the clipboard as a
// DIB; a damaged image refused; and the live picture of the test card
// grabbed, shown and saved.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <vector>

#include "app/components/tests/test_app.h"
#include "app/forms/snapshot_image.h"
#include "app/forms/snapshot_view.h"
#include "app/forms/tests/card_recorder.h"
#include "kiv_temp_folder.h"

namespace kiv::app {
namespace {

// Reads the whole file in 64 KB pieces, in binary. A file that cannot be opened gives an empty
// vector, so a save that wrote nothing fails the size and content comparisons.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) out.insert(out.end(), buffer, buffer + n);
  fclose(f);
  return out;
}

// Builds a 720 x 576 YUY2 frame, two bytes a pixel (829,440 bytes), and converts it to the ".bmp"
// bytes that the test shows, saves and compares.
std::vector<uint8_t> PalPicture() {
  std::vector<uint8_t> frame(720 * 576 * 2);
  for (size_t i = 0; i < frame.size(); i += 4) {
    // A row is 720 * 2 = 1440 bytes, so i / 1440 is the row number: row 0 has luma 16, row 199 has
    // 215 and row 200 starts again at 16.
    frame[i] = frame[i + 2] = uint8_t(16 + (i / 1440) % 200);  // bands of luma down the picture
    frame[i + 1] = 90;
    frame[i + 3] = 200;
  }
  std::vector<uint8_t> image;
  EXPECT_TRUE(ConvertYuy2ToBmp(frame.data(), frame.size(), &image, 720, 576));
  return image;
}

TEST(SnapshotView, ShowsSavesAndCopiesAPalPicture) {
  test::InitApp();
  kiv::test::TempFolder folder("kivsnapview-");
  const std::vector<uint8_t> image = PalPicture();
  bool destroyed = false;
  auto* view = new TfKivSnapshotView(nullptr);
  view->OnDestroy = [&](forms::Form*) { destroyed = true; };
  EXPECT_EQ(view->Caption(), "SNAPSHOT");
  EXPECT_FALSE(view->HasPicture());
  // One byte short of what the headers describe. The refusal comes before the good image is set,
  // so the size checked below comes from the second call.
  std::vector<uint8_t> damaged(image.begin(), image.end() - 1);
  EXPECT_FALSE(view->SetPicture(damaged)) << "a truncated image";
  ASSERT_TRUE(view->SetPicture(image));
  const SIZE s = view->Image->BitmapSize();
  EXPECT_EQ(s.cx, 720);
  EXPECT_EQ(s.cy, 576);
  view->ShowForm();
  test::Pump();

  view->sbClipboardCopy->Click();
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, nullptr);
  // The clipboard owns this handle: it is locked and unlocked here but not freed, and the pointer
  // is good only until the unlock.
  const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  EXPECT_EQ(header->biWidth, 720);
  EXPECT_EQ(header->biHeight, 576);
  EXPECT_EQ(header->biBitCount, 24);
  // The file has a 14-byte file header before the 40-byte one, so pixels start at 54 there and at
  // 40 in the DIB. The 2000 bytes lie within the first stored row of 720 * 3 = 2160.
  EXPECT_EQ(memcmp(reinterpret_cast<const uint8_t*>(header) + 40, image.data() + 54, 2000), 0) << "the pixels";
  GlobalUnlock(dib);
  CloseClipboard();

  // Cancel keeps the window; OK saves and closes it.
  const std::string path = folder.File("picture.bmp");
  view->RunSaveDialog = [](forms::SaveDialog&) { return false; };
  view->sbSave->Click();
  EXPECT_FALSE(destroyed);
  std::string title;
  view->RunSaveDialog = [&](forms::SaveDialog& d) {
    title = d.title;
    EXPECT_EQ(d.default_ext, "bmp");
    EXPECT_EQ(d.file_name, "snapshot");
    d.file_name = path;
    return true;
  };
  view->sbSave->Click();
  EXPECT_EQ(title, "Save snapshot to file");
  const std::vector<uint8_t> saved = ReadFile(path);
  EXPECT_EQ(saved.size(), 1244214u);
  EXPECT_TRUE(saved == image);
  // The window goes while messages are pumped, so up to ten rounds are allowed. From the OK click
  // on, the test leaves the view pointer alone.
  for (int i = 0; i < 10 && !destroyed; ++i) test::Pump();
  EXPECT_TRUE(destroyed) << "closing frees the window";
}

class SnapshotOfTheCard : public kiv::test::ComTest {};

TEST_F(SnapshotOfTheCard, TheLivePictureIsGrabbedShownAndSaved) {
  test::InitApp();
  kiv::test::TempFolder folder("kivsnapcard-");
  // Made before the inner block and destroyed after it, so the recorder opened on this window is
  // gone before the window is.
  HWND preview = CreateWindowA("STATIC", "preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 320, nullptr, nullptr,
                               nullptr, nullptr);
  {
    test::CardRecorder card;
    ASSERT_EQ(card.Open(folder.Folder(), preview), S_OK);
    ASSERT_EQ(card.TuneTo(test::kKivOneHz), S_OK);
    ASSERT_EQ(card.Record(folder.File("snapshot.mpg")), S_OK);
    test::CardRecorder::Picture picture;
    ASSERT_EQ(card.Grab(&picture), S_OK);
    std::vector<uint8_t> image;
    ASSERT_EQ(GrabSnapshot(card.recorder, &image), S_OK);
    EXPECT_EQ(image.size(), BmpImageSize(picture.width, picture.height));
    // The refused call must leave the image as it was, because the same vector is shown and
    // compared with the saved file below.
    EXPECT_EQ(GrabSnapshot(nullptr, &image), E_POINTER);
    TfKivSnapshotView* view = new TfKivSnapshotView(nullptr);
    ASSERT_TRUE(view->SetPicture(image));
    EXPECT_EQ(view->Image->BitmapSize().cx, picture.width);
    view->ShowForm();
    const std::string path = folder.File("card.bmp");
    view->RunSaveDialog = [&](forms::SaveDialog& d) {
      d.file_name = path;
      return true;
    };
    view->sbSave->Click();
    EXPECT_TRUE(ReadFile(path) == image);
    test::Pump(10);
  }
  DestroyWindow(preview);
}

}  // namespace
}  // namespace kiv::app
