// CutList: the creatable, aggregatable COM face of one CutRangeList.
//
// The object owns its list from construction to its last release. Its Handle
// is the list's address, registered in the handle table (kind CutList) for
// as long as the object lives, so that engine code given an ICutList (the
// cutter) can reach the list behind it.
#pragma once
#include "kivcore.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv::engine {

class CutRangeList;

class CutList : public com::ObjectBase, public com::Dual<ICutList> {
 public:
  explicit CutList(IUnknown* outer) : ObjectBase(outer) {}
  ~CutList() override;

  KIV_DELEGATING_IUNKNOWN

  // Creates the list; E_FAIL when it cannot be created.
  HRESULT Construct() override;

  // The number of items. E_POINTER for a null out-pointer.
  STDMETHODIMP get_Count(LONG* pVal) override;
  // Replaces the items with the file's pairs; the list is emptied first even
  // when the file cannot be read. E_FAIL when the file cannot be opened.
  STDMETHODIMP LoadFromFile(BSTR FilePath) override;
  // Writes the items to the file, replacing it. E_FAIL when the file cannot
  // be created or written (an older file is then left as it was).
  STDMETHODIMP SaveToFile(BSTR FilePath) override;
  // Appends a pair, a reversed one corrected to (start, start). S_OK;
  // E_OUTOFMEMORY when it could not be stored.
  STDMETHODIMP AppendItem(INT64 StartTime, INT64 EndTime) override;
  STDMETHODIMP Clear() override;
  // The list's address as a 32-bit value. E_POINTER for a null out-pointer.
  STDMETHODIMP get_Handle(LONG* pVal) override;
  // The item at a 0-based index. The index is checked first: E_INVALIDARG
  // when it is below 0 or not below Count; then E_POINTER when either
  // out-pointer is null.
  STDMETHODIMP GetItem(LONG lIndex, INT64* Start, INT64* End) override;

  // Every member gives E_FAIL when the object holds no list.

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  CutRangeList* list_ = nullptr;
};

}  // namespace kiv::engine
