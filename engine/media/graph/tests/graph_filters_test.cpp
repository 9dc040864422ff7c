// The graph base's filters and filter modules, removal, positions and
// completion.
#include "test_graph.h"

#include <gtest/gtest.h>
#include <uuids.h>
#include <evcode.h>
#include <vfwmsgs.h>

#include "filter_factory.h"
#include "outside_filters.h"

namespace {

class GraphFiltersTest : public ::testing::Test {
 protected:
  // The tests judge unloading by whether a module is still in the process, so one left over from
  // elsewhere would make their results meaningless. A failed assertion here keeps the test body
  // from running.
  void SetUp() override { ASSERT_FALSE(ModuleLoaded("Decodra.ax")) << "an earlier test left Decodra loaded"; }
  ComScope com;
};

// Removing a filter does not drop its module from the graph's list; that happens in ReleaseGraph,
// once the filters are gone.
TEST_F(GraphFiltersTest, AModuleFilterKeepsItsModuleUntilTheGraphIsReleased) {
  TestGraph g;
  ASSERT_EQ(g.CreateGraph(), S_OK);
  IBaseFilter* f = nullptr;
  ASSERT_EQ(g.AddModuleFilter(CLSID_BcMpegVideoDecoder, &g.decoder, L"dec"), S_OK);
  EXPECT_TRUE(ModuleLoaded("Decodra.ax"));
  EXPECT_EQ(g.loaded_module_count(), 1u);
  // The audio decoder comes from the same file; the module is listed twice.
  ASSERT_EQ(g.AddModuleFilter(CLSID_BcMpegAudioDecoder, &f, L"adec"), S_OK);
  // The list counts loads, not distinct files. Windows counts references to a library in the same
  // way, so two loads of Decodra need two frees before it leaves the process.
  EXPECT_EQ(g.loaded_module_count(), 2u);
  EXPECT_EQ(g.RemoveFilter(&f), S_OK);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(FilterCount(g.graph()), 1);
  // ReleaseGraph (the test graph's removes the filters first) frees them.
  EXPECT_EQ(g.ReleaseGraph(), S_OK);
  EXPECT_EQ(FilterCount(g.graph()), 0);
  EXPECT_EQ(g.loaded_module_count(), 0u);
  EXPECT_FALSE(ModuleLoaded("Decodra.ax"));
}

// Passing an address for the module handle moves ownership to the caller: the graph does not list
// the module, and FreeFilterModules leaves it loaded.
TEST_F(GraphFiltersTest, ACallersModuleHandleIsTheCallersToFree) {
  TestGraph g;
  IBaseFilter* f = nullptr;
  HMODULE module = nullptr;
  std::string path = kiv::FilterModulePath(CLSID_BcMpegVideoDecoder);
  ASSERT_EQ(g.CreateFilter(CLSID_BcMpegVideoDecoder, &f, path.c_str(), &module), S_OK);
  EXPECT_EQ(module, GetModuleHandleA("Decodra.ax"));
  EXPECT_EQ(g.loaded_module_count(), 0u);
  g.FreeFilterModules();
  EXPECT_TRUE(ModuleLoaded("Decodra.ax"));
  // The filter must be released while its code is still mapped, so this comes before FreeLibrary.
  f->Release();
  FreeLibrary(module);
  EXPECT_FALSE(ModuleLoaded("Decodra.ax"));
}

// With a null handle argument the graph owns the module. The test still holds the filter during
// ReleaseGraph, so the module stays both loaded and listed, and a later FreeFilterModules can free
// it once the filter is gone.
TEST_F(GraphFiltersTest, AModuleWithLiveObjectsIsNotUnloadedUnderThem) {
  TestGraph g;
  IBaseFilter* f = nullptr;
  std::string path = kiv::FilterModulePath(CLSID_BcMpegVideoDecoder);
  ASSERT_EQ(g.CreateFilter(CLSID_BcMpegVideoDecoder, &f, path.c_str(), nullptr), S_OK);
  EXPECT_EQ(g.ReleaseGraph(), S_OK);
  EXPECT_TRUE(ModuleLoaded("Decodra.ax"));
  EXPECT_EQ(g.loaded_module_count(), 1u);
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(f->GetClassID(&clsid), S_OK) << "the filter's code is still there";
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_BcMpegVideoDecoder));
  f->Release();
  g.FreeFilterModules();
  EXPECT_EQ(g.loaded_module_count(), 0u);
  EXPECT_FALSE(ModuleLoaded("Decodra.ax"));
}

TEST_F(GraphFiltersTest, CreationFailuresLeaveNothingBehind) {
  struct Case {
    const char* label;
    CLSID clsid;
    const char* module;  // null: CoCreateInstance
    HRESULT expected;
  } cases[] = {
      {"missing module file", CLSID_BcMpegVideoDecoder, "Z:\\no\\such\\Decodra.ax", REGDB_E_CLASSNOTREG},
      {"module filters are not registered", CLSID_BcMpegVideoDecoder, nullptr, REGDB_E_CLASSNOTREG},
      {"class the module does not serve", CLSID_BcMpegSplitter, "Decodra.ax", CLASS_E_CLASSNOTAVAILABLE},
  };
  TestGraph g;
  ASSERT_EQ(g.CreateGraph(), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A path starting with 'Z' is used as written, since it has to point nowhere; other names are
    // resolved by BinFile. In the row with a null module the string is not used.
    std::string module = c.module && c.module[0] != 'Z' ? BinFile(c.module) : (c.module ? c.module : "");
    IBaseFilter* f = reinterpret_cast<IBaseFilter*>(1);
    if (c.module) {
      EXPECT_EQ(g.CreateFilter(c.clsid, &f, module.c_str(), nullptr), c.expected);
    } else {
      // CreateFilter starts from null here and must leave it so. AddFilter is then given a marker,
      // because it promises to clear the pointer itself.
      f = nullptr;
      EXPECT_EQ(g.CreateFilter(c.clsid, &f, nullptr, nullptr), c.expected);
      EXPECT_EQ(f, nullptr);
      f = reinterpret_cast<IBaseFilter*>(1);
      EXPECT_EQ(g.AddFilter(c.clsid, &f, L"x"), c.expected);
      EXPECT_EQ(f, nullptr) << "AddFilter clears the out pointer";
    }
    EXPECT_EQ(g.loaded_module_count(), 0u);
    EXPECT_FALSE(ModuleLoaded("Decodra.ax"));
  }
  EXPECT_EQ(FilterCount(g.graph()), 0);
  EXPECT_EQ(g.CreateFilter(CLSID_VideoRenderer, nullptr, nullptr, nullptr), E_POINTER);
}

// Removal starts behind the given pin or filter and spares the starting point. From the splitter's
// video output the decoder and renderer go; from the reader everything but the reader goes.
TEST_F(GraphFiltersTest, FiltersDownstreamOfAFilterOrPinLeaveTheGraph) {
  TestGraph g;
  ASSERT_EQ(g.CreateGraph(), S_OK);
  ASSERT_EQ(g.BuildPlayback(StreamPath("mpeg1.mpg").c_str()), S_OK);
  int all = FilterCount(g.graph());
  // The reader, splitter, decoder and renderer are the least a playback graph must contain for the
  // checks below.
  ASSERT_GE(all, 4);

  IPin* video_out = PinOf(g.splitter, PINDIR_OUTPUT, 0);
  ASSERT_NE(video_out, nullptr);
  EXPECT_EQ(g.RemoveDownstreamOfPin(video_out), S_OK);
  IPin* peer = nullptr;
  // The pin outlives the removal because the splitter stays, but its connection must be broken.
  EXPECT_EQ(video_out->ConnectedTo(&peer), VFW_E_NOT_CONNECTED);
  video_out->Release();
  EXPECT_TRUE(HasFilter(g.graph(), g.reader));
  EXPECT_TRUE(HasFilter(g.graph(), g.splitter));
  EXPECT_FALSE(HasFilter(g.graph(), g.decoder));
  EXPECT_FALSE(HasFilter(g.graph(), g.renderer));

  EXPECT_EQ(g.RemoveDownstream(g.reader), S_OK);
  EXPECT_EQ(FilterCount(g.graph()), 1);
  EXPECT_TRUE(HasFilter(g.graph(), g.reader));

  EXPECT_EQ(g.RemoveAllFilters(), S_OK);
  EXPECT_EQ(FilterCount(g.graph()), 0);
}

TEST_F(GraphFiltersTest, APlaybackRunsToCompletionWithPositionsInMilliseconds) {
  RecordingListener listener;
  TestGraph g;
  g.SetListener(&listener);
  ASSERT_EQ(g.CreateGraph(), S_OK);
  ASSERT_EQ(g.BuildPlayback(StreamPath("mpeg1.mpg").c_str()), S_OK);
  EXPECT_NEAR(g.GetDuration(), 2000, 80);
  // GetDuration has just read media time, so the current format is not bytes. The call then
  // succeeds without writing, and the marker 1234 remains.
  LONGLONG bytes = 1234;
  EXPECT_EQ(g.GetBytePosition(&bytes), S_OK);
  EXPECT_EQ(bytes, 1234) << "media-time seeking leaves the value alone";
  EXPECT_EQ(g.GetBytePosition(nullptr), E_POINTER);
  ASSERT_TRUE(SUCCEEDED(g.Run()));
  LONG code = 0;
  EXPECT_EQ(g.WaitForCompletion(10000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_EQ(g.WaitForCompletion(0, nullptr), E_POINTER);
  EXPECT_NEAR(g.GetPosition(), 2000, 80);
  EXPECT_TRUE(WaitFor([&] { return listener.HasEvent(EC_COMPLETE); }, 2000)) << "the event thread forwards it";
  // For the test graph, Stop also takes down the playback: the filters leave the graph and their
  // modules are freed.
  EXPECT_EQ(g.Stop(), S_OK);
  EXPECT_EQ(FilterCount(g.graph()), 0);
  EXPECT_EQ(g.loaded_module_count(), 0u);
}

// Nothing calls Stop here, so the end of the inner scope must stop the paused graph, release the
// filters and unload the modules. The checks come after that scope.
TEST_F(GraphFiltersTest, DestroyingAPausedGraphStopsAndUnloadsCleanly) {
  {
    TestGraph g;
    ASSERT_EQ(g.CreateGraph(), S_OK);
    ASSERT_EQ(g.BuildPlayback(StreamPath("mpeg1.mpg").c_str()), S_OK);
    ASSERT_TRUE(SUCCEEDED(g.Pause()));
  }
  EXPECT_FALSE(ModuleLoaded("Decodra.ax"));
  EXPECT_FALSE(ModuleLoaded("Splitpress.ax"));
}

// A graph that neither removes its filters on release nor shuts down in its
// own destructor: the base's destructor stops it (freeing modules) while the
// filters are still in the graph, and only then releases the graph.
class BareGraph : public kiv::GraphBase {
 public:
  // Settings play no part in this test, so both methods report success without touching the file.
  HRESULT LoadSettings(kiv::ConfigFile*) override { return S_OK; }
  HRESULT SaveSettings(kiv::ConfigFile*) override { return S_OK; }
  IGraphBuilder* graph() const { return graph_builder(); }
};

TEST_F(GraphFiltersTest, ModulesOfFiltersStillInTheGraphAreFreedOnlyAfterTheGraph) {
  {
    BareGraph g;
    ASSERT_EQ(g.CreateGraph(), S_OK);
    IBaseFilter* f = nullptr;
    std::string path = kiv::FilterModulePath(CLSID_BcMpegVideoDecoder);
    ASSERT_EQ(g.CreateFilter(CLSID_BcMpegVideoDecoder, &f, path.c_str(), nullptr), S_OK);
    ASSERT_EQ(g.graph()->AddFilter(f, L"dec"), S_OK);
    // From here on the graph manager holds the decoder alone, so its lifetime ends with the graph.
    f->Release();
    // Stop leaves the decoder in the graph, so its module has to stay loaded. Unloading it now
    // would leave the graph calling into unmapped code when it releases the filter.
    EXPECT_EQ(g.Stop(), S_OK);
    EXPECT_TRUE(ModuleLoaded("Decodra.ax")) << "the graph still holds the decoder";
    EXPECT_EQ(FilterCount(g.graph()), 1);
  }
  // The destructor has released the graph and with it the decoder, so the module could be freed at
  // last.
  EXPECT_FALSE(ModuleLoaded("Decodra.ax"));
}

}  // namespace
