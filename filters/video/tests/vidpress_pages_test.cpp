// The General and Advanced pages driven as a property frame drives them
// (SetPageSite, SetObjects, Activate, control changes, Apply), checked
// through the filter's own settings and parameters afterwards.
#include <string.h>

#include <string>

#include "page_harness.h"
#include "video_page_ids.h"
#include "vidpress_fixture.h"

#include <commctrl.h>  // after windows.h, which the fixture brings

namespace {

// The mask is 0x200, so together with the 0x5 of the line-filter test the parameter holds 0x205.
const LONG kLineFilterBit = 1 << 9;  // of parameter 32

// The filter, graph, module and interface pointers come from the base fixture. An ASSERT_ inside a
// helper leaves only that helper, so the calling test goes on after a failed ConnectPicture or
// Open.
class VidpressPagesTest : public VidpressTest {
 protected:
  // Connects a source of width x height YUY2 pictures at 25 frames/s.
  void ConnectPicture(int width, int height) {
    // The frame duration is in units of 100 ns: 10,000,000 / 400,000 gives the 25 frames/s that
    // the General page shows as "25.00".
    source = MakeSource(MEDIASUBTYPE_YUY2, width, height, 400000, 50);
    ASSERT_EQ(ConnectInput(source), S_OK);
  }
  // A TestSink on the filter's output; the caller releases it.
  TestSink* ConnectSink() {
    auto* sink = new TestSink();
    // This reference belongs to the caller and keeps the sink valid whatever the graph does with
    // its own. The checks below are EXPECT_ because ASSERT_ can't be used in a function that
    // returns a value.
    sink->AddRef();
    EXPECT_EQ(graph->AddFilter(sink, L"sink"), S_OK);
    IPin* out = PinOf(filter, 1);
    IPin* in = PinOf(sink, 0);
    // With no media type given, the two pins negotiate one. The pin references from PinOf are
    // needed for this call only and are released right after it.
    EXPECT_EQ(graph->ConnectDirect(out, in, nullptr), S_OK);
    out->Release();
    in->Release();
    return sink;
  }
  // Brings a page up in the order a frame uses: create, hand over the filter, then activate, which
  // must leave a dialog. Tests that need to look between these steps make the calls themselves.
  void Open(PageHarness& page, REFCLSID clsid) {
    ASSERT_EQ(page.Create(module, clsid), S_OK);
    ASSERT_EQ(page.Connect(filter), S_OK);
    ASSERT_EQ(page.Activate(), S_OK);
    ASSERT_NE(page.dialog, nullptr);
  }
  // Reads from the filter and not from a page, so edits that haven't been applied don't show up
  // here.
  VideoEncoderSettings Settings() {
    VideoEncoderSettings s = {};
    EXPECT_EQ(settings->GetSettings(reinterpret_cast<BYTE*>(&s)), S_OK);
    return s;
  }
  LONG Param(LONG code) {
    // A start value that no test expects, so a GetParam that writes nothing can't pass for a real
    // 0 or 1.
    LONG v = -12345;
    EXPECT_EQ(params->GetParam(code, &v), S_OK) << code;
    return v;
  }
};

// Stands for the whole General page where all of it should be on or off together. Only two of the
// five type buttons are listed; the tests loop over all five where the types differ.
const int kGeneralControls[] = {IDC_TYPE_FIRST,   IDC_TYPE_FIRST + 2, IDC_PAL,        IDC_NTSC,       IDC_VARIABLE,
                                IDC_CONSTANT,     IDC_RATE_EDIT,      IDC_LEVEL_SLIDER, IDC_HALFPEL,  IDC_RANGE_SLIDER,
                                IDC_BUFFER_EDIT,  IDC_SEND_ON_FRAME};
const int kAdvancedControls[] = {IDC_IFRAME_COMBO, IDC_PFRAME_COMBO, IDC_CLOSED_EDIT, IDC_FIELD_COMBO,
                                 IDC_ASPECT_COMBO, IDC_DEINTERLACE_COMBO, IDC_NOISE_EDIT, IDC_LINE_FILTER,
                                 IDC_HCROP_EDIT,   IDC_VCROP_EDIT};

TEST_F(VidpressPagesTest, PagesComeFromTheModuleAndCheckTheirObject) {
  struct Case {
    const char* label;
    const CLSID* clsid;
    const wchar_t* title;
  };
  const Case cases[] = {{"general", &CLSID_BcVideoGeneralPage, L"General Properties"},
                        {"advanced", &CLSID_BcVideoAdvancedPage, L"Advanced Properties"}};
  for (const Case& c : cases) {
    // A new harness for each class, so the second page starts without the first one's object or
    // dialog.
    PageHarness page;
    ASSERT_EQ(page.Create(module, *c.clsid), S_OK) << c.label;
    PROPPAGEINFO info = {};
    ASSERT_EQ(page.page->GetPageInfo(&info), S_OK) << c.label;
    EXPECT_STREQ(info.pszTitle, c.title) << c.label;
    EXPECT_GT(info.size.cx, 200) << c.label;
    EXPECT_GT(info.size.cy, 150) << c.label;
    // The page allocates the title with the COM task allocator, and the caller of GetPageInfo has
    // to free it.
    CoTaskMemFree(info.pszTitle);

    // The count is 1 but the entry is null, which is a different case from handing over no
    // objects.
    IUnknown* nothing = nullptr;
    EXPECT_EQ(page.page->SetObjects(1, &nothing), E_POINTER) << c.label;
    EXPECT_EQ(page.Connect(graph), E_NOINTERFACE) << c.label;  // a graph is no encoder
    // Both objects were refused, so the page has nothing to apply to. The good Connect that
    // follows shows that the refusals leave the page usable, and that taking an object doesn't
    // make it dirty.
    EXPECT_EQ(page.page->Apply(), E_UNEXPECTED) << c.label;
    EXPECT_EQ(page.Connect(filter), S_OK) << c.label;
    EXPECT_EQ(page.page->IsPageDirty(), S_FALSE) << c.label;
  }
}

TEST_F(VidpressPagesTest, PropertyFrameShowsBothPages) {
  FrameView view = ShowInPropertyFrame(module, CLSID_BcMpegVideoEncoder, IDC_COMPANY);
  EXPECT_EQ(view.result, S_OK);
  ASSERT_TRUE(view.found);
  // Must be fatal, as the lines below index the tabs.
  ASSERT_EQ(view.tabs.size(), 2u);
  EXPECT_EQ(view.tabs[0], L"General Properties");
  EXPECT_EQ(view.tabs[1], L"Advanced Properties");
  ASSERT_EQ(view.texts.size(), 2u);
  for (const std::string& text : view.texts) EXPECT_EQ(text, "Brindlecast AG");
}

TEST_F(VidpressPagesTest, GeneralPageShowsTheFilterAndAppliesItsEdits) {
  ConnectPicture(720, 576);
  PageHarness page;
  Open(page, CLSID_BcVideoGeneralPage);
  // Finding the text at position 0 is a starts-with test, which leaves the version number itself
  // open.
  EXPECT_EQ(page.Text(IDC_VERSION).rfind("Version ", 0), 0u) << page.Text(IDC_VERSION);
  EXPECT_EQ(page.Text(IDC_COMPANY), "Brindlecast AG");
  EXPECT_EQ(page.Text(IDC_INPUT_INFO), "Input info\nSize: 720x576\nFrame rate: 25.00");
  EXPECT_TRUE(page.Checked(IDC_PAL));
  EXPECT_EQ(page.Text(IDC_RANGE_EDIT), "15");
  EXPECT_EQ(page.Text(IDC_RANGE_TEXT).rfind("P: ", 0), 0u) << page.Text(IDC_RANGE_TEXT);

  page.Click(IDC_TYPE_FIRST + 2);  // MPEG 2
  EXPECT_EQ(page.Text(IDC_RATE_GROUP), "Bitrate (min: 192 kbps, max: 14000 kbps)");
  page.Click(IDC_CONSTANT);
  EXPECT_EQ(page.Text(IDC_RATE_LABEL), "Bitrate:");
  EXPECT_FALSE(page.Visible(IDC_MAX_EDIT));
  page.Type(IDC_RATE_EDIT, "5000");
  page.Type(IDC_BUFFER_EDIT, "32768");
  page.Click(IDC_SEND_ON_FRAME);
  // Typing the range must update three things: the text with the derived ranges, the slider, and
  // on Apply the records, where P gets 10 and the next record twice that, 20.
  page.Type(IDC_RANGE_EDIT, "10");  // the codec's search records for a range of 10 pels
  EXPECT_EQ(page.Text(IDC_RANGE_TEXT), "P: 10,5    B2: 20,10 / 2,2");
  EXPECT_EQ(SendMessageW(page.Item(IDC_RANGE_SLIDER), TBM_GETPOS, 0, 0), 10);
  EXPECT_EQ(page.page->IsPageDirty(), S_OK);
  EXPECT_GT(page.site.status_changes, 0);
  // Only the dirty bit is tested, so other status bits may be set along with it.
  EXPECT_EQ(page.site.last_status & PROPPAGESTATUS_DIRTY, static_cast<DWORD>(PROPPAGESTATUS_DIRTY));

  ASSERT_EQ(page.page->Apply(), S_OK);
  EXPECT_EQ(page.page->IsPageDirty(), S_FALSE);
  VideoEncoderSettings s = Settings();
  EXPECT_EQ(s.mpeg_type, VIDEO_TYPE_MPEG2);
  EXPECT_EQ(s.rate_mode, 1);
  // The page works in kbps and the settings in bits per second: 5000 becomes 5,000,000.
  EXPECT_EQ(s.bit_rate, 5000000.0);
  EXPECT_EQ(s.source_width, 720);  // kept over the type's defaults
  EXPECT_EQ(s.source_height, 576);
  EXPECT_EQ(s.motion_search_records[0].range_h, 10);
  EXPECT_EQ(s.motion_search_records[1].range_h, 20);
  EXPECT_EQ(Param(BC_PARAM_OUTPUT_BUFFER_SIZE), 32768);
  EXPECT_EQ(Param(BC_PARAM_SEND_BUFFER_ON_FRAME), 1);
}

TEST_F(VidpressPagesTest, GeneralPageBitRatesAreClampedAndOrdered) {
  ConnectPicture(720, 576);
  PageHarness page;
  Open(page, CLSID_BcVideoGeneralPage);
  page.Click(IDC_TYPE_FIRST + 2);  // MPEG 2: 192-14000 kbps
  page.Click(IDC_VARIABLE);
  EXPECT_EQ(page.Text(IDC_RATE_LABEL), "Average:");
  EXPECT_TRUE(page.Visible(IDC_MAX_EDIT));
  // Sets a maximum below the coming average, so that raising the average has something to push up.
  page.Type(IDC_MAX_EDIT, "3000");
  page.Type(IDC_RATE_EDIT, "99999");  // above the range: the maximum follows it up
  EXPECT_EQ(page.Text(IDC_RATE_EDIT), "14000");
  EXPECT_EQ(page.Text(IDC_MAX_EDIT), "14000");
  // Lowering the average to the bottom of the range doesn't pull the maximum down: it stays at
  // 14000, which the check on max_bit_rate after Apply confirms.
  page.Type(IDC_RATE_EDIT, "10");
  EXPECT_EQ(page.Text(IDC_RATE_EDIT), "192");
  ASSERT_EQ(page.page->Apply(), S_OK);
  VideoEncoderSettings s = Settings();
  EXPECT_EQ(s.avg_bit_rate, 192000.0);
  EXPECT_EQ(s.max_bit_rate, 14000000.0);
}

// Walks one filter through its states in order: no input, override, input, output connected,
// paused. Each state opens new pages, so the result doesn't depend on an open page noticing the
// change.
TEST_F(VidpressPagesTest, EnablingFollowsInputSizeStateAndOverride) {
  {
    SCOPED_TRACE("no input");
    PageHarness general, advanced;
    Open(general, CLSID_BcVideoGeneralPage);
    Open(advanced, CLSID_BcVideoAdvancedPage);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(general.Enabled(IDC_TYPE_FIRST + i)) << i;
    EXPECT_FALSE(general.Enabled(IDC_RATE_EDIT));
    // The output buffer controls don't depend on an input, unlike the type and rate controls.
    EXPECT_TRUE(general.Enabled(IDC_BUFFER_EDIT));
    EXPECT_TRUE(general.Enabled(IDC_SEND_ON_FRAME));
    for (int id : kAdvancedControls) EXPECT_FALSE(advanced.Enabled(id)) << id;
  }
  struct Override {
    LONG value;
    bool enabled;
  };
  // Still without an input: 1 turns on even the controls that were just found disabled, and 2
  // turns off even the buffer controls that were enabled.
  for (const Override& o : {Override{1, true}, Override{2, false}}) {
    SCOPED_TRACE(o.value);
    ASSERT_EQ(params->SetParam(BC_PARAM_USER_VALUE, o.value), S_OK);
    PageHarness general, advanced;
    Open(general, CLSID_BcVideoGeneralPage);
    Open(advanced, CLSID_BcVideoAdvancedPage);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(general.Enabled(IDC_TYPE_FIRST + i), o.enabled) << i;
    for (int id : kGeneralControls) EXPECT_EQ(general.Enabled(id), o.enabled) << id;
    for (int id : kAdvancedControls) EXPECT_EQ(advanced.Enabled(id), o.enabled) << id;
  }
  // Ends the override, which would otherwise hide the effect of the input size and filter state
  // below.
  ASSERT_EQ(params->SetParam(BC_PARAM_USER_VALUE, 0), S_OK);

  ConnectPicture(640, 480);
  {
    SCOPED_TRACE("640 x 480 input");
    PageHarness general, advanced;
    Open(general, CLSID_BcVideoGeneralPage);
    Open(advanced, CLSID_BcVideoAdvancedPage);
    // The fixed-format types are off at this size, while plain MPEG 1 and MPEG 2 accept it.
    const bool expected[5] = {true, false, true, false, false};  // MPEG 1, VCD, MPEG 2, S-VCD, DVD
    for (int i = 0; i < 5; ++i) EXPECT_EQ(general.Enabled(IDC_TYPE_FIRST + i), expected[i]) << i;
    EXPECT_TRUE(general.Enabled(IDC_RATE_EDIT));
    for (int id : kAdvancedControls) EXPECT_TRUE(advanced.Enabled(id)) << id;
  }

  // A connected output locks the type and the buffer size, but the bit rate can still be edited
  // until the filter runs or pauses.
  TestSink* sink = ConnectSink();
  {
    SCOPED_TRACE("output connected");
    PageHarness general;
    Open(general, CLSID_BcVideoGeneralPage);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(general.Enabled(IDC_TYPE_FIRST + i)) << i;
    EXPECT_FALSE(general.Enabled(IDC_BUFFER_EDIT));
    EXPECT_TRUE(general.Enabled(IDC_RATE_EDIT));
  }
  // Pause may return S_FALSE while the change of state is still under way, so any success code is
  // accepted.
  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  {
    SCOPED_TRACE("paused");
    PageHarness general, advanced;
    Open(general, CLSID_BcVideoGeneralPage);
    Open(advanced, CLSID_BcVideoAdvancedPage);
    for (int id : kGeneralControls) EXPECT_FALSE(general.Enabled(id)) << id;
    for (int id : kAdvancedControls) EXPECT_FALSE(advanced.Enabled(id)) << id;
  }
  control->Stop();
  // Gives back the reference taken in ConnectSink.
  sink->Release();
}

TEST_F(VidpressPagesTest, PagesShareTheirUnappliedWorkingCopy) {
  ConnectPicture(720, 576);
  // As a frame does: both pages get the filter before either is shown.
  PageHarness general, advanced;
  ASSERT_EQ(general.Create(module, CLSID_BcVideoGeneralPage), S_OK);
  ASSERT_EQ(advanced.Create(module, CLSID_BcVideoAdvancedPage), S_OK);
  ASSERT_EQ(general.Connect(filter), S_OK);
  ASSERT_EQ(advanced.Connect(filter), S_OK);
  ASSERT_EQ(advanced.Activate(), S_OK);
  advanced.Select(IDC_PFRAME_COMBO, 1);  // P-frame distance 2
  // The twelve letters are one group, BI and then BP five times, matching the gop_size of 12
  // checked after Apply.
  EXPECT_EQ(advanced.Text(IDC_STRUCTURE), "BIBPBPBPBPBP ...");  // 15 is no multiple of 2: 12
  advanced.Type(IDC_CLOSED_EDIT, "3");
  // The page is left without Apply, so its edits exist only in the copy shared by the two pages.
  advanced.Deactivate();

  ASSERT_EQ(general.Activate(), S_OK);
  general.Click(IDC_HALFPEL);  // any edit, so that the General page applies
  // The Advanced page's own Apply is never called, so the three values below can reach the filter
  // only through this one.
  ASSERT_EQ(general.page->Apply(), S_OK);
  VideoEncoderSettings s = Settings();
  EXPECT_EQ(s.anchor_distance, 2);
  EXPECT_EQ(s.gop_size, 12);
  EXPECT_EQ(s.closed_gop_interval, 3);
}

TEST_F(VidpressPagesTest, AdvancedPageCombosAndWrites) {
  ConnectPicture(720, 576);
  VideoEncoderSettings start = Settings();
  ASSERT_EQ(settings->GetDefaultSettings(VIDEO_TYPE_DVD, VIDEO_MODE_PAL, reinterpret_cast<BYTE*>(&start)), S_OK);
  // The defaults overwrote the whole structure, so the size of the connected picture is put in
  // again.
  start.source_width = 720;
  start.source_height = 576;
  start.aspect_ratio_code = 9;  // out of range for an MPEG-2 type
  start.deinterlace = 5;
  start.gop_size = 15;
  start.anchor_distance = 3;
  ASSERT_EQ(settings->SetSettings(reinterpret_cast<const BYTE*>(&start)), S_OK);

  PageHarness page;
  Open(page, CLSID_BcVideoAdvancedPage);
  EXPECT_EQ(page.Text(IDC_STRUCTURE), "BBIBBPBBPBBPBBP ...");
  // The entries are multiples of the P-frame distance 3: entry i is (i + 1) * 3, so 42 entries end
  // at 126 and 15 sits at index 4.
  ASSERT_EQ(page.Count(IDC_IFRAME_COMBO), 42);  // 3, 6, ... 126
  EXPECT_EQ(page.Entry(IDC_IFRAME_COMBO, 0), "3");
  EXPECT_EQ(page.Entry(IDC_IFRAME_COMBO, page.Selection(IDC_IFRAME_COMBO)), "15");
  EXPECT_EQ(page.Count(IDC_PFRAME_COMBO), 8);
  ASSERT_EQ(page.Count(IDC_FIELD_COMBO), 3);
  EXPECT_EQ(page.Entry(IDC_FIELD_COMBO, 2), "Bottom Field First");
  ASSERT_EQ(page.Count(IDC_ASPECT_COMBO), 4);
  EXPECT_EQ(page.Entry(IDC_ASPECT_COMBO, 0), "Square Pels");
  // The selection is the code minus one, here and in the later checks: index 2 is applied as code
  // 3, and code 12 shows as index 11.
  EXPECT_EQ(page.Selection(IDC_ASPECT_COMBO), 1);      // code 9 became 2
  EXPECT_EQ(page.Selection(IDC_DEINTERLACE_COMBO), 0);  // 5 became none
  EXPECT_EQ(page.Entry(IDC_DEINTERLACE_COMBO, 1), "Use Top Field");

  // Index 7 is (7 + 1) * 3 = 24, and the structure text grows to 24 letters.
  page.Select(IDC_IFRAME_COMBO, 7);  // 24
  page.Select(IDC_FIELD_COMBO, 2);  // bottom field first
  page.Select(IDC_DEINTERLACE_COMBO, 2);
  page.Select(IDC_ASPECT_COMBO, 2);  // 16:9
  page.Type(IDC_NOISE_EDIT, "40");   // above 31
  page.Type(IDC_HCROP_EDIT, "704");
  page.Type(IDC_VCROP_EDIT, "480");
  EXPECT_EQ(page.Text(IDC_STRUCTURE), "BBIBBPBBPBBPBBPBBPBBPBBP ...");
  ASSERT_EQ(page.page->Apply(), S_OK);
  VideoEncoderSettings s = Settings();
  EXPECT_EQ(s.gop_size, 24);
  EXPECT_EQ(s.progressive_frame, 0);
  EXPECT_EQ(s.field_flags[0], 0);
  EXPECT_EQ(s.deinterlace, 2);
  EXPECT_EQ(s.aspect_ratio_code, 3);
  EXPECT_EQ(s.noise_sensitivity, 31);
  // The crop sizes are read back as parameters, not from the settings structure.
  EXPECT_EQ(Param(BC_PARAM_MAX_WIDTH), 704);
  EXPECT_EQ(Param(BC_PARAM_MAX_HEIGHT), 480);

  // An MPEG-1 type offers progressive frames and the pel aspect ratios only.
  start.mpeg_type = VIDEO_TYPE_MPEG1;
  start.aspect_ratio_code = 20;  // above 14: 12
  // Goes straight to the filter while the first page is still open; the new page must show these
  // values and not the earlier edits.
  ASSERT_EQ(settings->SetSettings(reinterpret_cast<const BYTE*>(&start)), S_OK);
  PageHarness mpeg1;
  Open(mpeg1, CLSID_BcVideoAdvancedPage);
  EXPECT_EQ(mpeg1.Count(IDC_FIELD_COMBO), 1);
  ASSERT_EQ(mpeg1.Count(IDC_ASPECT_COMBO), 14);
  EXPECT_EQ(mpeg1.Entry(IDC_ASPECT_COMBO, 0), "1.0000 - Square Pels");
  EXPECT_EQ(mpeg1.Selection(IDC_ASPECT_COMBO), 11);
}

// Parameter 32 carries more than the line-filter bit: connecting must not
// change it, and Apply changes bit 9 only.
TEST_F(VidpressPagesTest, LineFilterBitIsReadBeforeItIsWritten) {
  ConnectPicture(720, 576);
  const LONG kOther = 0x5;
  ASSERT_EQ(params->SetParam(BC_PARAM_FRAME_VALUE, kLineFilterBit | kOther), S_OK);
  PageHarness page;
  ASSERT_EQ(page.Create(module, CLSID_BcVideoAdvancedPage), S_OK);
  ASSERT_EQ(page.Connect(filter), S_OK);
  // Checked before Activate, so a write made while connecting can't be masked by a later step.
  EXPECT_EQ(Param(BC_PARAM_FRAME_VALUE), kLineFilterBit | kOther);
  ASSERT_EQ(page.Activate(), S_OK);
  EXPECT_TRUE(page.Checked(IDC_LINE_FILTER));

  // Clears the bit, 0x205 to 0x5; the second click sets it again. Both ways the low bits must
  // survive.
  page.Click(IDC_LINE_FILTER);
  ASSERT_EQ(page.page->Apply(), S_OK);
  EXPECT_EQ(Param(BC_PARAM_FRAME_VALUE), kOther);
  page.Click(IDC_LINE_FILTER);
  ASSERT_EQ(page.page->Apply(), S_OK);
  EXPECT_EQ(Param(BC_PARAM_FRAME_VALUE), kLineFilterBit | kOther);
}

// A setter that refuses is reported by Apply, and the page stays dirty so
// that the user can apply again.
TEST_F(VidpressPagesTest, ApplyReportsARefusedSetter) {
  ConnectPicture(720, 576);
  PageHarness general, advanced;
  Open(general, CLSID_BcVideoGeneralPage);
  Open(advanced, CLSID_BcVideoAdvancedPage);
  // Both edits are made before the output is connected, since the buffer field is disabled after
  // that.
  general.Type(IDC_BUFFER_EDIT, "4096");
  advanced.Type(IDC_HCROP_EDIT, "352");

  TestSink* sink = ConnectSink();  // the buffer size is fixed once the output is connected
  // Typing has already notified the site, so only an increase from here on shows that the failed
  // Apply did so too.
  const int before = general.site.status_changes;
  EXPECT_EQ(general.page->Apply(), E_UNEXPECTED);
  EXPECT_EQ(general.page->IsPageDirty(), S_OK);
  EXPECT_GT(general.site.status_changes, before);  // the frame keeps Apply available
  EXPECT_EQ(general.site.last_status, static_cast<DWORD>(PROPPAGESTATUS_DIRTY));
  EXPECT_NE(Param(BC_PARAM_OUTPUT_BUFFER_SIZE), 4096);
  // The size the filter has is not written again, so the rest applies.
  general.Type(IDC_BUFFER_EDIT, std::to_string(Param(BC_PARAM_OUTPUT_BUFFER_SIZE)).c_str());
  // The click gives this Apply a second change to carry, which proves that the rest gets through.
  general.Click(IDC_SEND_ON_FRAME);
  EXPECT_EQ(general.page->Apply(), S_OK);
  EXPECT_EQ(general.page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(Param(BC_PARAM_SEND_BUFFER_ON_FRAME), 1);

  ASSERT_TRUE(SUCCEEDED(control->Pause()));  // and the settings while the filter is active
  EXPECT_EQ(advanced.page->Apply(), E_UNEXPECTED);
  EXPECT_EQ(advanced.page->IsPageDirty(), S_OK);
  control->Stop();
  // The refused edit was kept: the same Apply succeeds after Stop without typing 352 again.
  EXPECT_EQ(advanced.page->Apply(), S_OK);
  EXPECT_EQ(advanced.page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(Param(BC_PARAM_MAX_WIDTH), 352);
  sink->Release();
}

}  // namespace
