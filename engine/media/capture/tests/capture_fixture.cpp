/*
 * Runs a kiv::AviCaptureGraph on the first video card for the tests and collects what the graph
 * reports. A global test environment brings COM up before the first test. CaptureRig::Open picks
 * and assigns the devices, then Tune reaches through the running graph's filters to set the
 * standard, frequency and sound route. The Listener stores states, events and messages under one
 * mutex, so a test can read them while callbacks still come in. The remaining helpers turn paths
 * between the Windows form on drive Z: and the Unix form, and look at or list the files recorded.
 */
#include "capture_fixture.h"

#include <gtest/gtest.h>

#include <ks.h>
#include <ksmedia.h>
#include <uuids.h>
#include <stdio.h>

#include "devices/card/card_guids.h"
#include "dshow_utils.h"
#include "engine_state.h"
#include "module_loader.h"

namespace captest {

using kiv::ReleaseRef;

namespace {

class ComEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // SUCCEEDED also takes S_FALSE, COM's answer when the thread was already initialised; that
    // call needs its CoUninitialize too.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    kiv::SetHostPath(ProgramFolder() + "Kiv.exe");
  }
  void TearDown() override { CoUninitialize(); }
};
// Initialising this constant registers the environment before main runs any test. Googletest owns
// the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

std::string TestOut() {
  const char* d = getenv("KIV_TEST_OUT");
  return d ? d : "/tmp";
}

}  // namespace

HRESULT Listener::OnState(LONG state, kiv::EngineObject*) {
  std::lock_guard<std::mutex> g(lock_);
  states_.push_back(state);
  return S_OK;
}

HRESULT Listener::OnDsEvent(LONG code, LONG p1, LONG, kiv::EngineObject*) {
  std::lock_guard<std::mutex> g(lock_);
  events_.emplace_back(code, p1);
  return S_OK;
}

HRESULT Listener::OnMessage(LONG kind, const char* text, kiv::EngineObject*) {
  std::lock_guard<std::mutex> g(lock_);
  // A null text is stored as an empty one, since a std::string must not be built from null.
  messages_.emplace_back(kind, text ? text : "");
  return S_OK;
}

// Returns a copy, so the caller can walk through it without holding the lock.
std::vector<LONG> Listener::states() {
  std::lock_guard<std::mutex> g(lock_);
  return states_;
}

// Takes no lock itself: EventParams locks the same non-recursive mutex, and locking it here as
// well would deadlock.
int Listener::EventCount(LONG code) { return int(EventParams(code).size()); }

std::vector<LONG> Listener::EventParams(LONG code) {
  std::lock_guard<std::mutex> g(lock_);
  std::vector<LONG> out;
  for (auto& e : events_)
    if (e.first == code) out.push_back(e.second);
  return out;
}

bool Listener::HasError(const std::string& text, HRESULT hr) {
  std::lock_guard<std::mutex> g(lock_);
  for (auto& m : messages_)
    if (m.first == hr && m.second == text) return true;
  return false;
}

std::string Listener::Log() {
  std::lock_guard<std::mutex> g(lock_);
  std::string text;
  char kind[16];
  for (auto& m : messages_) {
    // Eight hex digits, a space and the terminator need 10 of the 16 bytes. The unsigned cast
    // prints a failure HRESULT as its usual code, such as 80004005.
    snprintf(kind, sizeof kind, "%08lx ", static_cast<unsigned long>(m.first));
    text += kind + m.second + "\n";
  }
  return text;
}

std::string OutFolder(const std::string& name) {
  std::string unix_path = TestOut() + "/" + name;
  std::string w = "Z:" + unix_path;
  // With the default folder and the name "dvd_pal" this gives "Z:\tmp\dvd_pal".
  for (char& c : w)
    if (c == '/') c = '\\';
  // CreateDirectoryA makes one level only, so the parent comes first. Both results are ignored,
  // because a folder that already exists is fine; it keeps its contents.
  CreateDirectoryA(("Z:" + TestOut()).c_str(), nullptr);
  CreateDirectoryA(w.c_str(), nullptr);
  return w;
}

std::string UnixPath(const std::string& windows_path) {
  // Searching backwards from position 0 can match only at the start, so just a leading "Z:" is cut
  // off: "Z:\tmp\a.avi" becomes "/tmp/a.avi".
  std::string u = windows_path.substr(windows_path.rfind("Z:", 0) == 0 ? 2 : 0);
  for (char& c : u)
    if (c == '\\') c = '/';
  return u;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Gives -1 when the attributes cannot be read, which keeps a missing file apart from an empty one.
LONGLONG FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  // The high half is widened before the shift; a high half of 1 and a low half of 0 give
  // 4294967296.
  return (LONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void ListRecording(const std::string& line) {
  // Opened by its Unix path, without "Z:". Binary append keeps earlier lines and ends each new one
  // in a bare newline.
  FILE* list = fopen((TestOut() + "/recordings.txt").c_str(), "ab");
  if (!list) return;
  fprintf(list, "%s\n", line.c_str());
  fclose(list);
}

CaptureRig::CaptureRig() : graph(std::make_unique<kiv::AviCaptureGraph>()) {
  graph->SetListener(&listener);
}

// The graph goes first, while the listener and the presets it was given still exist.
CaptureRig::~CaptureRig() { graph.reset(); }

HRESULT CaptureRig::Open(long standard, ULONG hz, bool with_sound) {
  kiv::engine::SupportedVideoDeviceList& cards = kiv::engine::VideoDeviceList();
  // The engine's list is shared between rigs, so it is filled only when it is still empty.
  if (cards.Count() == 0) cards.Refresh();
  const kiv::engine::CaptureDevice* card = cards.GetItem(0);
  if (!card) return E_FAIL;
  // This list is local, so the device pointer taken from it must be used before Open returns.
  kiv::engine::AudioDeviceList sounds;
  const kiv::engine::CaptureDevice* sound = nullptr;
  const std::string sound_name = kiv::WideToAnsi(card::kAudioDeviceName);
  for (int i = 0; i < sounds.Count(); ++i)
    if (sounds.GetItem(i)->GetFriendlyName() == sound_name) sound = sounds.GetItem(i);
  // The card's sound device has to be present even when with_sound is false; the flag only decides
  // whether it is assigned.
  if (!sound) return E_FAIL;
  const HRESULT hr = graph->AssignDevices(card, with_sound ? sound : nullptr);
  if (FAILED(hr)) return hr;
  return Tune(standard, hz);
}

HRESULT CaptureRig::Tune(long standard, ULONG hz) {
  HRESULT hr;
  // The card's tuner, crossbar and decoder, upstream of its capture filter.
  IGraphBuilder* gb = nullptr;
  if (FAILED(hr = graph->QueryGraphInterface(IID_IGraphBuilder, reinterpret_cast<void**>(&gb)))) return hr;
  ICaptureGraphBuilder2* builder = nullptr;
  IBaseFilter* capture = nullptr;
  IAMTVTuner* tuner = nullptr;
  IAMCrossbar* crossbar = nullptr;
  IAMAnalogVideoDecoder* decoder = nullptr;
  IKsPropertySet* props = nullptr;
  // From here on each step runs only while hr is a success. A failure skips the rest, reaches the
  // common releases at the end and is returned.
  hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                        reinterpret_cast<void**>(&builder));
  if (SUCCEEDED(hr)) hr = builder->SetFiltergraph(gb);
  // The graph's capture filter is the one with the analog video decoder.
  if (SUCCEEDED(hr)) {
    IEnumFilters* filters = nullptr;
    gb->EnumFilters(&filters);
    IBaseFilter* f = nullptr;
    while (!capture && filters && filters->Next(1, &f, nullptr) == S_OK) {
      IAMAnalogVideoDecoder* d = nullptr;
      if (SUCCEEDED(f->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&d)))) {
        // The loop's references pass to decoder and capture without an AddRef, which is why only
        // filters that do not match are released inside the loop.
        decoder = d;
        capture = f;
      } else {
        f->Release();
      }
    }
    if (filters) filters->Release();
    if (!capture) hr = E_FAIL;
  }
  if (SUCCEEDED(hr))
    hr = builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, capture, IID_IAMTVTuner, reinterpret_cast<void**>(&tuner));
  if (SUCCEEDED(hr))
    hr = builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, capture, IID_IAMCrossbar,
                                reinterpret_cast<void**>(&crossbar));
  if (SUCCEEDED(hr)) hr = decoder->put_TVFormat(standard);
  if (SUCCEEDED(hr)) hr = tuner->put_InputType(0, TunerInputAntenna);
  if (SUCCEEDED(hr)) hr = tuner->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&props));
  if (SUCCEEDED(hr)) {
    KSPROPERTY_TUNER_FREQUENCY_S f{};
    f.Property.Set = PROPSETID_TUNER;
    f.Property.Id = KSPROPERTY_TUNER_FREQUENCY;
    f.Property.Flags = KSPROPERTY_TYPE_SET;
    f.Frequency = hz;
    f.Country = 49;
    // The instance data is the part of the structure behind its KSPROPERTY header, so pointer and
    // length both leave the header out, while the property data is the whole structure.
    hr = props->Set(PROPSETID_TUNER, KSPROPERTY_TUNER_FREQUENCY, reinterpret_cast<BYTE*>(&f) + sizeof(KSPROPERTY),
                    sizeof f - sizeof(KSPROPERTY), &f, sizeof f);
  }
  if (SUCCEEDED(hr)) hr = crossbar->Route(1, 3);  // the tuner's sound to the card's audio output
  ReleaseRef(props);
  ReleaseRef(decoder);
  ReleaseRef(crossbar);
  ReleaseRef(tuner);
  ReleaseRef(capture);
  ReleaseRef(builder);
  gb->Release();
  return hr;
}

}  // namespace captest
