// DsFileProcessor: the advertisement scan's COM face over one
// CutListScanGraph, which it owns from Construct to its last release. The
// graph's reports (marks, EC_COMPLETE, progress, messages)
// become _ICommonEvents / _IDsEvents events on the reporting thread, mostly
// the graph's event thread. Creatable and aggregatable; takes no lock.
#pragma once
#include "engine/comsupport/unit_events.h"
#include "kivcore.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv {
class CutListScanGraph;
}

namespace kiv::engine {

class DsFileProcessor : public com::ObjectBase,
                        public com::Dual<IDsFileProcessor>,
                        public UnitEvents {
 public:
  explicit DsFileProcessor(IUnknown* outer);
  ~DsFileProcessor() override;

  KIV_DELEGATING_IUNKNOWN

  // Creates the scan graph and its filter graph; E_FAIL when either fails.
  HRESULT Construct() override;

  // The graph's DoAdDetection with the name in ANSI; the list pointer is
  // passed on as given (the detector takes its own reference or copy).
  STDMETHODIMP DoAdDetection(BSTR FileName, ICutList* pCutList, LONG lPassNumber) override;
  STDMETHODIMP get_CutsCount(LONG* pVal) override;
  STDMETHODIMP SetBorderCheck(LONG BorderCheck, LONG BorderThreshold) override;

  // For engine code and tests: the graph (null before Construct).
  kiv::CutListScanGraph* graph() const { return graph_; }

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  kiv::CutListScanGraph* graph_ = nullptr;
};

}  // namespace kiv::engine
