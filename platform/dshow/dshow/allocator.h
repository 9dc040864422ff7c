// A memory allocator and its media samples.
//
// CMemAllocator keeps a pool of cBuffers samples of cbBuffer bytes (plus
// cbPrefix bytes before each, aligned to cbAlign):
//   SetProperties  VFW_E_ALREADY_COMMITTED while committed,
//                  VFW_E_BUFFERS_OUTSTANDING while samples are out,
//                  VFW_E_BADALIGN for an alignment that is not a power of 2,
//                  E_INVALIDARG for a negative count or size;
//                  the granted properties are written back
//   Commit         allocates the pool (VFW_E_SIZENOTSET before SetProperties)
//   Decommit       GetBuffer fails from now on (VFW_E_NOT_COMMITTED, also
//                  for callers waiting in it); the memory goes when the last
//                  sample comes back
//   GetBuffer      waits for a free sample unless AM_GBF_NOWAIT is given
//                  (VFW_E_TIMEOUT); the sample comes with one reference, no
//                  times, no flags and its full size as actual length
// A sample whose last reference is released returns to the pool. Every
// sample out holds a reference on its allocator.
#ifndef KIV_DSHOW_ALLOCATOR_H
#define KIV_DSHOW_ALLOCATOR_H

#include <condition_variable>
#include <mutex>
#include <vector>

#include "dshow/mediatype.h"
#include "dshow/unknown.h"

class CMemAllocator;

class CMediaSample : public IMediaSample2 {
 public:
  CMediaSample(CMemAllocator* allocator, BYTE* buffer, long size);
  virtual ~CMediaSample();

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  // The last release hands the sample back to its allocator.
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP GetPointer(BYTE** buffer) override;
  STDMETHODIMP_(long) GetSize() override { return size_; }
  STDMETHODIMP GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
  STDMETHODIMP SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
  STDMETHODIMP IsSyncPoint() override { return sync_ ? S_OK : S_FALSE; }
  STDMETHODIMP SetSyncPoint(BOOL on) override;
  STDMETHODIMP IsPreroll() override { return preroll_ ? S_OK : S_FALSE; }
  STDMETHODIMP SetPreroll(BOOL on) override;
  STDMETHODIMP_(long) GetActualDataLength() override { return actual_; }
  STDMETHODIMP SetActualDataLength(long n) override;
  STDMETHODIMP GetMediaType(AM_MEDIA_TYPE** pmt) override;
  STDMETHODIMP SetMediaType(AM_MEDIA_TYPE* pmt) override;
  STDMETHODIMP IsDiscontinuity() override { return discontinuity_ ? S_OK : S_FALSE; }
  STDMETHODIMP SetDiscontinuity(BOOL on) override;
  STDMETHODIMP GetMediaTime(LONGLONG* start, LONGLONG* stop) override;
  STDMETHODIMP SetMediaTime(LONGLONG* start, LONGLONG* stop) override;
  STDMETHODIMP GetProperties(DWORD size, BYTE* props) override;
  STDMETHODIMP SetProperties(DWORD size, const BYTE* props) override;

  // Clears times, flags and type for the next use.
  void Reset();

 private:
  volatile LONG ref_ = 0;
  CMemAllocator* allocator_;
  BYTE* buffer_;
  long size_;
  long actual_;
  REFERENCE_TIME start_ = 0, stop_ = 0;
  LONGLONG media_start_ = 0, media_stop_ = 0;
  bool has_start_ = false, has_stop_ = false, has_media_time_ = false;
  bool sync_ = false, preroll_ = false, discontinuity_ = false;
  AM_MEDIA_TYPE* type_ = nullptr;
  DWORD stream_id_ = 0;
};

class CMemAllocator : public CUnknown, public IMemAllocator {
 public:
  CMemAllocator(const wchar_t* name, IUnknown* outer, HRESULT* phr);
  ~CMemAllocator() override;
  // A new allocator with one reference, or null.
  static HRESULT Create(IMemAllocator** allocator);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
  STDMETHODIMP GetProperties(ALLOCATOR_PROPERTIES* props) override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP Decommit() override;
  STDMETHODIMP GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop, DWORD flags) override;
  STDMETHODIMP ReleaseBuffer(IMediaSample* sample) override;

 private:
  friend class CMediaSample;
  void FreePool();  // with lock_ held, all samples home

  std::mutex lock_;
  std::condition_variable returned_;
  ALLOCATOR_PROPERTIES props_ = {};
  bool props_set_ = false;
  bool committed_ = false;
  std::vector<CMediaSample*> all_;
  std::vector<CMediaSample*> free_;
  BYTE* memory_ = nullptr;
};

#endif
