// The inner IUnknown that every object of the filter classes carries, so that
// each can be aggregated: an object created with an outer unknown hands its
// IUnknown calls to the outer one and answers IID_IUnknown with its inner
// (non-delegating) unknown, as COM aggregation requires.
//
// A derived class puts DECLARE_IUNKNOWN in its public part and overrides
// NonDelegatingQueryInterface, answering its own interfaces through
// GetInterface and everything else through the base.
#ifndef KIV_DSHOW_UNKNOWN_H
#define KIV_DSHOW_UNKNOWN_H

#include <windows.h>
#include <objbase.h>

// The inner unknown: the same vtable layout as IUnknown.
struct INonDelegatingUnknown {
  virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;
};

class CUnknown : public INonDelegatingUnknown {
 public:
  // outer: the controlling unknown when aggregated, else null (the object is
  // then its own owner). The object starts with a reference count of 0.
  CUnknown(const wchar_t* name, IUnknown* outer);
  virtual ~CUnknown();
  CUnknown(const CUnknown&) = delete;
  CUnknown& operator=(const CUnknown&) = delete;

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
  // Deletes the object when the count reaches 0. The count is parked at 1
  // during the destructor so that AddRef/Release pairs inside it cannot
  // delete the object a second time.
  ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

  IUnknown* GetOwner() const { return owner_; }
  const wchar_t* ObjectName() const { return name_; }

  // Live objects of the filter classes in this module plus server locks;
  // DllCanUnloadNow answers S_OK only when it is 0.
  static LONG ActiveObjects();
  static void LockModule(bool lock);

 protected:
  volatile LONG ref_ = 0;

 private:
  IUnknown* owner_;
  const wchar_t* name_;
};

// Hands out iface with one reference (through the owner) and S_OK.
HRESULT GetInterface(IUnknown* iface, void** ppv);

#define DECLARE_IUNKNOWN                                                             \
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {                    \
    return GetOwner()->QueryInterface(riid, ppv);                                     \
  }                                                                                  \
  STDMETHODIMP_(ULONG) AddRef() override { return GetOwner()->AddRef(); }            \
  STDMETHODIMP_(ULONG) Release() override { return GetOwner()->Release(); }

#endif
