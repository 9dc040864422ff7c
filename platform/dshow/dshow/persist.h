// IPersistStream for filters. The stream holds a version header and then the
// derived object's data:
//   header: the software version as eleven decimal digits with leading
//           zeros followed by a space, as 12 UTF-16 characters (24 bytes);
//   data:   WriteToStream / ReadFromStream of the derived object.
// GetSizeMax reports SizeMax() + 24. Save clears the dirty flag when asked
// to; Load reads the header (E_FAIL when it is not eleven digits and a
// space, a stream error as it comes) and then the data.
//
// A mixin: the derived object supplies IUnknown (DECLARE_IUNKNOWN) and
// GetClassID, and answers IID_IPersistStream itself.
#ifndef KIV_DSHOW_PERSIST_H
#define KIV_DSHOW_PERSIST_H

#include <windows.h>
#include <objidl.h>

class CPersistStream : public IPersistStream {
 public:
  static constexpr ULONG kHeaderBytes = 24;

  CPersistStream(IUnknown* owner, HRESULT* phr) {}
  virtual ~CPersistStream() = default;

  STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
  STDMETHODIMP Load(IStream* stream) override;
  STDMETHODIMP Save(IStream* stream, BOOL clear_dirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;

  // The data part. Errors from the stream are returned as they are.
  virtual HRESULT WriteToStream(IStream* stream) = 0;
  virtual HRESULT ReadFromStream(IStream* stream) = 0;
  // Bytes of the data part at most.
  virtual int SizeMax() = 0;
  virtual DWORD GetSoftwareVersion() { return 0; }

  void SetDirty(bool dirty) { dirty_ = dirty; }
  // The version read by the last Load.
  DWORD FileVersion() const { return file_version_; }

 private:
  bool dirty_ = false;
  DWORD file_version_ = 0;
};

// Exact reads and writes: a short transfer is reported as STG_E_READFAULT /
// STG_E_WRITEFAULT.
HRESULT ReadExact(IStream* stream, void* data, ULONG n);
HRESULT WriteExact(IStream* stream, const void* data, ULONG n);

#endif
