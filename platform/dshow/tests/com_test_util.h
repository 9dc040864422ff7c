// Helpers for the COM conformance tests: reference counts, COM setup, the
// system's filter graph.
#ifndef KIV_DSHOW_TESTS_COM_TEST_UTIL_H
#define KIV_DSHOW_TESTS_COM_TEST_UTIL_H

#include <gtest/gtest.h>

#include "com_testing.h"
#include "dshow/sdk.h"

// The current reference count (AddRef then Release).
using kiv::test::RefCount;

// Initialises COM for the test's thread (multithreaded apartment).
using ComTest = kiv::test::MtaComTest;

// A filter graph of the system with its control interfaces.
struct Graph {
  IGraphBuilder* builder = nullptr;
  IMediaControl* control = nullptr;
  IMediaEvent* events = nullptr;

  HRESULT Create();
  ~Graph();
  HRESULT Add(IBaseFilter* f, const wchar_t* name) { return builder->AddFilter(f, name); }
  HRESULT Connect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt = nullptr) {
    return builder->ConnectDirect(out, in, mt);
  }
  // Waits until the graph's state change has finished.
  FILTER_STATE State();
};

// The n-th pin of a filter (with a reference).
IPin* PinOf(IBaseFilter* f, int n);

#endif
