// The reader's output pin: IAsyncReader over the source file. The downstream
// filter (a parser or splitter) pulls: it queues requests with Request and
// collects them with WaitForNext, which carries out the read on its thread;
// or it reads synchronously. Sample times give the byte range in 100-ns
// units per byte (start / 10^7 is the first byte).
//
// IAsyncReader and IPin both have BeginFlush/EndFlush, with other meanings
// (an output pin never receives IPin's flush), so IAsyncReader is answered by
// a small object inside the pin that shares the pin's identity and lifetime.
#ifndef KIV_AUDFETCH_READER_PIN_H
#define KIV_AUDFETCH_READER_PIN_H

#include <deque>

#include "dshow/pin.h"
#include "source_file.h"

class ReaderPin : public CBasePin {
 public:
  ReaderPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr, SourceFile* file);
  ~ReaderPin() override;

  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // The stream type offered: set when a file is loaded.
  void SetStreamType(const CMediaType& mt) { offered_ = mt; }

  // CBasePin
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int n, CMediaType* pmt) override;
  HRESULT Active() override;
  HRESULT Inactive() override;
  STDMETHODIMP BeginFlush() override { return E_UNEXPECTED; }
  STDMETHODIMP EndFlush() override { return E_UNEXPECTED; }

  // IAsyncReader, reached through the inner object.
  HRESULT RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* props, IMemAllocator** actual);
  HRESULT Request(IMediaSample* sample, DWORD_PTR user);
  HRESULT WaitForNext(DWORD timeout, IMediaSample** sample, DWORD_PTR* user);
  HRESULT SyncReadAligned(IMediaSample* sample);
  HRESULT SyncRead(LONGLONG position, LONG length, BYTE* buffer);
  HRESULT Length(LONGLONG* total, LONGLONG* available);
  // Pending requests come back from WaitForNext with VFW_E_WRONG_STATE, new
  // ones are refused and waiting reads end, until EndFlushReader.
  HRESULT BeginFlushReader();
  HRESULT EndFlushReader();

 private:
  struct Pending {
    IMediaSample* sample;
    DWORD_PTR user;
  };
  class AsyncReader : public IAsyncReader {
   public:
    explicit AsyncReader(ReaderPin* pin) : pin_(pin) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return pin_->QueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return pin_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return pin_->Release(); }
    STDMETHODIMP RequestAllocator(IMemAllocator* p, ALLOCATOR_PROPERTIES* props, IMemAllocator** a) override {
      return pin_->RequestAllocator(p, props, a);
    }
    STDMETHODIMP Request(IMediaSample* s, DWORD_PTR u) override { return pin_->Request(s, u); }
    STDMETHODIMP WaitForNext(DWORD t, IMediaSample** s, DWORD_PTR* u) override { return pin_->WaitForNext(t, s, u); }
    STDMETHODIMP SyncReadAligned(IMediaSample* s) override { return pin_->SyncReadAligned(s); }
    STDMETHODIMP SyncRead(LONGLONG p, LONG n, BYTE* b) override { return pin_->SyncRead(p, n, b); }
    STDMETHODIMP Length(LONGLONG* t, LONGLONG* a) override { return pin_->Length(t, a); }
    STDMETHODIMP BeginFlush() override { return pin_->BeginFlushReader(); }
    STDMETHODIMP EndFlush() override { return pin_->EndFlushReader(); }

   private:
    ReaderPin* pin_;
  };

  // The byte range a sample asks for; E_INVALIDARG when its times do not
  // give one that fits the sample.
  static HRESULT RangeOf(IMediaSample* sample, LONGLONG* pos, LONG* n);
  HRESULT ReadInto(IMediaSample* sample, DWORD deadline_ms);
  void DropQueue();

  AsyncReader async_;
  SourceFile* file_;
  CMediaType offered_;
  CCritSec queue_lock_;
  std::deque<Pending> queue_;
  HANDLE queue_event_;  // manual reset: set while requests wait or while flushing
  bool flushing_ = false;
};

#endif
