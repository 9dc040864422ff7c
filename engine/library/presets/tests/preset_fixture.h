// Shared set-up of the preset tests: COM, the host path in the program folder
// (where Muxpress.ax, Vidpress.ax and Audpress.ax are), a listener that keeps
// the information messages, and filter instances made from their modules.
#ifndef KIV_PRESETS_TESTS_PRESET_FIXTURE_H
#define KIV_PRESETS_TESTS_PRESET_FIXTURE_H

#include <windows.h>
#include <strmif.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "encoder_config.h"
#include "engine_listener.h"
#include "engine_state.h"
#include "module_loader.h"

class MessageLog : public kiv::EngineListener {
 public:
  HRESULT OnState(LONG, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnDsEvent(LONG, LONG, LONG, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnMessage(LONG kind, const char* text, kiv::EngineObject*) override {
    if (kind == kiv::kMessageInfo) infos.push_back(text);
    return S_OK;
  }
  HRESULT OnProgress(LONG, LONG, LONG, kiv::EngineObject*) override { return S_OK; }
  std::vector<std::string> infos;
};

class PresetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    kiv::SetHostPath(ProgramFolder() + "Kiv.exe");
  }
  void TearDown() override {
    kiv::SetHostPath("");
    CoUninitialize();
  }
};

// One filter made from its module file; the module outlives the instance.
struct FilterInstance {
  FilterInstance(const char* file, REFCLSID clsid) : module(file) {
    if (module.loaded()) module.Create(clsid, IID_IBaseFilter, reinterpret_cast<void**>(&filter));
  }
  ~FilterInstance() {
    if (filter) filter->Release();
  }
  template <typename T>
  T* Get(REFIID iid) {
    T* p = nullptr;
    if (filter) filter->QueryInterface(iid, reinterpret_cast<void**>(&p));
    return p;
  }
  FilterModule module;
  IBaseFilter* filter = nullptr;
};

// Releases a COM pointer at scope end.
template <typename T>
struct ComRef {
  explicit ComRef(T* p) : p(p) {}
  ~ComRef() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
  T* p;
};

#endif
