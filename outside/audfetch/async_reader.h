// The asynchronous file reader: a source filter with one output pin that
// downstream parsers pull from (IAsyncReader), loaded with a file through
// IFileSourceFilter, and the live-file switch for recordings that are still
// being written (IBcAsyncReaderParams).
#ifndef KIV_AUDFETCH_ASYNC_READER_H
#define KIV_AUDFETCH_ASYNC_READER_H

#include <string>

#include "dshow/filter.h"
#include "outside_filters.h"
#include "reader_pin.h"
#include "source_file.h"

class AsyncReaderFilter : public CBaseFilter, public IFileSourceFilter, public IBcAsyncReaderParams {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  AsyncReaderFilter(IUnknown* outer, HRESULT* phr);
  ~AsyncReaderFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  int GetPinCount() override { return file_.IsOpen() ? 1 : 0; }
  CBasePin* GetPin(int n) override { return n == 0 && file_.IsOpen() ? &pin_ : nullptr; }

  // IFileSourceFilter. Load: E_POINTER for a null name, E_UNEXPECTED when a
  // file is already loaded, the open failure otherwise. A given media type
  // is offered as it is; without one the stream type is read from the file.
  STDMETHODIMP Load(LPCOLESTR name, const AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE* pmt) override;
  // IBcAsyncReaderParams
  STDMETHODIMP SetLiveFile(LONG live) override;
  STDMETHODIMP GetLiveFile(LONG* live) override;

 private:
  CCritSec lock_;
  SourceFile file_;
  ReaderPin pin_;
  std::wstring name_;
};

// The stream subtype of a file from its first bytes: MPEG-1 system or
// MPEG-2 program stream, MPEG video or audio elementary stream, or
// MEDIASUBTYPE_NULL when it is none of these.
GUID SniffStreamSubtype(const BYTE* head, LONG n);

#endif
