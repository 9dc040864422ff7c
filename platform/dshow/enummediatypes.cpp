#include <new>

#include "dshow/pin.h"

namespace {

// Enumerates pin->GetMediaType(0, 1, ...) until the pin has no more types to
// offer (VFW_S_NO_MORE_ITEMS or a failure).
class MediaTypeEnumerator : public IEnumMediaTypes {
 public:
  MediaTypeEnumerator(CBasePin* pin, ULONG pos) : pin_(pin), pos_(pos) { pin_->AddRef(); }
  virtual ~MediaTypeEnumerator() { pin_->Release(); }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumMediaTypes)) return GetInterface(this, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&ref_); }
  STDMETHODIMP_(ULONG) Release() override {
    LONG n = InterlockedDecrement(&ref_);
    if (n == 0) delete this;
    return n;
  }

  STDMETHODIMP Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override {
    if (!types) return E_POINTER;
    if (count > 1 && !fetched) return E_INVALIDARG;
    ULONG got = 0;
    while (got < count) {
      CMediaType mt;
      if (pin_->GetMediaType(static_cast<int>(pos_), &mt) != S_OK) break;
      AM_MEDIA_TYPE* copy = CreateMediaType(&mt);
      if (!copy) break;
      types[got++] = copy;
      ++pos_;
    }
    if (fetched) *fetched = got;
    return got == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    while (count > 0) {
      CMediaType mt;
      if (pin_->GetMediaType(static_cast<int>(pos_), &mt) != S_OK) return S_FALSE;
      ++pos_;
      --count;
    }
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    pos_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumMediaTypes** ppenum) override {
    if (!ppenum) return E_POINTER;
    auto* e = new (std::nothrow) MediaTypeEnumerator(pin_, pos_);
    if (!e) return E_OUTOFMEMORY;
    return GetInterface(e, reinterpret_cast<void**>(ppenum));
  }

 private:
  volatile LONG ref_ = 0;
  CBasePin* pin_;
  ULONG pos_;
};

}  // namespace

HRESULT CreateMediaTypeEnumerator(CBasePin* pin, IEnumMediaTypes** ppenum) {
  auto* e = new (std::nothrow) MediaTypeEnumerator(pin, 0);
  if (!e) {
    *ppenum = nullptr;
    return E_OUTOFMEMORY;
  }
  return GetInterface(e, reinterpret_cast<void**>(ppenum));
}
