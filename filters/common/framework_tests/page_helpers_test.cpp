// The pages' helpers: the version text and the pin-connected test.
#include <gtest/gtest.h>

#include "com_testing.h"
#include "module_version.h"
#include "page_helpers.h"
#include "test_filters.h"

namespace {

class PageHelpers : public kiv::test::MtaComTest {};

TEST_F(PageHelpers, VersionTextFromTheModulesResources) {
  // The label starts with a text of its own, so a call that left the window untouched would fail
  // the comparison.
  HWND label = CreateWindowExA(0, "STATIC", "old", 0, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(label, nullptr);
  char text[64];
  // The expected text needs the string table's format as well as the version resource: 1, 0, 3, 12
  // through "Version %d.%02d.%02d.%02d" pads the last three parts to two digits.
  ShowModuleVersion(label, IDS_VERSION_FORMAT);
  GetWindowTextA(label, text, sizeof text);
  EXPECT_STREQ(text, "Version 1.00.03.12");
  // A string the module does not have gives an empty text.
  ShowModuleVersion(label, 999);
  GetWindowTextA(label, text, sizeof text);
  EXPECT_STREQ(text, "");
  DestroyWindow(label);
}

TEST_F(PageHelpers, PinConnectedByDirection) {
  EXPECT_FALSE(IsPinConnected(nullptr, PINDIR_INPUT));
  auto* source = new TestPushSource(MakePcmType(44100, 2), 1, 4096, 0, nullptr);
  // The test's own reference keeps the filter alive after the graph has gone, until the Release at
  // the end; the sink is held the same way.
  source->AddRef();
  auto* sink = new TestSink();
  sink->AddRef();
  EXPECT_FALSE(IsPinConnected(source, PINDIR_OUTPUT));
  IGraphBuilder* graph = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&graph)),
            S_OK);
  graph->AddFilter(source, L"source");
  graph->AddFilter(sink, L"sink");
  IPin* out = nullptr;
  IPin* in = nullptr;
  source->FindPin(L"Out", &out);
  sink->FindPin(L"In", &in);
  // The null media type leaves the pins to agree on a type themselves. The graph is never run, so
  // connection state is all that is tested.
  ASSERT_EQ(graph->ConnectDirect(out, in, nullptr), S_OK);
  EXPECT_TRUE(IsPinConnected(source, PINDIR_OUTPUT));
  EXPECT_FALSE(IsPinConnected(source, PINDIR_INPUT));
  EXPECT_TRUE(IsPinConnected(sink, PINDIR_INPUT));
  EXPECT_FALSE(IsPinConnected(sink, PINDIR_OUTPUT));
  out->Release();
  in->Release();
  graph->Release();
  sink->Release();
  source->Release();
}

}  // namespace
