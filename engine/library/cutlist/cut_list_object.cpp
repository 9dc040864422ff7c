/*
 * Puts a COM interface in front of one CutRangeList, checking arguments, converting paths to ANSI
 * and turning the list's results into HRESULTs. Construct must run before the other members are of
 * use, since they fail while list_ is null. It also enters the list in the handle table, and the
 * destructor takes it out again.
 */
#include "cut_list_object.h"

#include <new>

#include "cut_range_list.h"
#include "engine/comsupport/handle_table.h"
#include "platform/com/strings.h"

namespace kiv::engine {

CutList::~CutList() {
  if (list_) {
    // The handle goes first, so the table does not hold the address of a deleted list.
    UnregisterHandle(list_);
    delete list_;
  }
}

HRESULT CutList::Construct() {
  list_ = new (std::nothrow) CutRangeList;
  if (!list_) return E_FAIL;
  RegisterHandle(list_, HandleKind::CutList);
  return S_OK;
}

HRESULT CutList::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<ICutList>(this),
      com::EntryAs<IDispatch, ICutList>(this),
  });
}

STDMETHODIMP CutList::get_Count(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!list_) return E_FAIL;
  *pVal = list_->Count();
  return S_OK;
}

STDMETHODIMP CutList::LoadFromFile(BSTR FilePath) {
  if (!list_) return E_FAIL;
  return list_->LoadFromFile(com::AnsiFromBstr(FilePath));
}

STDMETHODIMP CutList::SaveToFile(BSTR FilePath) {
  if (!list_) return E_FAIL;
  return list_->SaveToFile(com::AnsiFromBstr(FilePath));
}

STDMETHODIMP CutList::AppendItem(INT64 StartTime, INT64 EndTime) {
  if (!list_) return E_FAIL;
  return list_->Append(StartTime, EndTime) ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CutList::Clear() {
  if (!list_) return E_FAIL;
  list_->Clear();
  return S_OK;
}

STDMETHODIMP CutList::get_Handle(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!list_) return E_FAIL;
  *pVal = static_cast<LONG>(reinterpret_cast<uintptr_t>(list_));
  return S_OK;
}

STDMETHODIMP CutList::GetItem(LONG lIndex, INT64* Start, INT64* End) {
  if (!list_) return E_FAIL;
  if (lIndex < 0 || lIndex >= list_->Count()) return E_INVALIDARG;
  if (!Start || !End) return E_POINTER;
  CutRangeList::Position pos = list_->GetHeadPosition();
  // Steps over lIndex nodes from the head, so the cost grows with the index. The range check above
  // guarantees that a node remains to be read.
  for (LONG i = 0; i < lIndex; ++i) list_->GetNext(&pos);
  CutRange item = list_->GetNext(&pos);
  *Start = item.start;
  *End = item.end;
  return S_OK;
}

}  // namespace kiv::engine
