/*
 * Stands between COM clients and one scan graph: arguments are converted to the graph's types and
 * its results handed back. Until Construct has succeeded, the scan calls answer E_FAIL, except
 * that a null count pointer is refused first with E_POINTER.
 */
#include "file_processor_object.h"

#include <new>

#include "cut_list_scan_graph.h"
#include "platform/com/strings.h"

namespace kiv::engine {

DsFileProcessor::DsFileProcessor(IUnknown* outer) : ObjectBase(outer), UnitEvents(ControllingUnknown()) {}

// Stops the scan and destroys its filter graph.
DsFileProcessor::~DsFileProcessor() { DeleteReporter(graph_); }

HRESULT DsFileProcessor::Construct() {
  graph_ = new (std::nothrow) kiv::CutListScanGraph();
  if (!graph_) return E_FAIL;
  if (FAILED(graph_->CreateGraph())) {
    // Clearing the pointer keeps the scan methods at E_FAIL and the destructor away from a deleted
    // graph.
    delete graph_;
    graph_ = nullptr;
    return E_FAIL;
  }
  graph_->SetListener(listener());
  return S_OK;
}

HRESULT DsFileProcessor::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IDsFileProcessor>(this),
      com::EntryAs<IDispatch, IDsFileProcessor>(this),
      com::Entry<IConnectionPointContainer>(this),
  });
}

STDMETHODIMP DsFileProcessor::DoAdDetection(BSTR FileName, ICutList* pCutList, LONG lPassNumber) {
  if (!graph_) return E_FAIL;
  return graph_->DoAdDetection(com::AnsiFromBstr(FileName), pCutList, lPassNumber);
}

STDMETHODIMP DsFileProcessor::get_CutsCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!graph_) return E_FAIL;
  *pVal = graph_->GetCutsCount();
  return S_OK;
}

STDMETHODIMP DsFileProcessor::SetBorderCheck(LONG BorderCheck, LONG BorderThreshold) {
  if (!graph_) return E_FAIL;
  // Any nonzero value means on: 256 becomes 1, where a bare cast to BYTE would give 0.
  return graph_->SetBorderCheck(BorderCheck != 0 ? 1 : 0, BorderThreshold);
}

}  // namespace kiv::engine
