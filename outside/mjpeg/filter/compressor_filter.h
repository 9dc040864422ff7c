// Mjpgcomp.ax's filter, "MJPG_Brindlecast Compressor": a DirectShow video
// compressor over the system's "vidc.MJPG" Video for Windows driver
// (Kivmjpg.dll). YUY2 pictures (FORMAT_VideoInfo) in, MJPG frames out, every
// frame a key frame. It answers IAMVfwCompressDialogs, which the AVI preset
// uses to read and write the driver's state:
//   ShowDialog: VfwCompressDialog_Config runs the driver's dialog (S_OK,
//     or S_FALSE when the user cancelled), VfwCompressDialog_QueryConfig
//     S_OK (it has one); About and QueryAbout S_FALSE (none).
//   GetState(null, size) gives the state size; GetState(buffer, size) the
//     state (E_INVALIDARG for a short buffer); SetState hands a state to the
//     driver (E_INVALIDARG when it refuses it). States are the driver's
//     (mjpeg_driver.h), shared by every instance in the process.
//   SendDriverMessage: the message to a query instance of the driver; the
//     driver's answer as the result.
// Every call that needs the driver fails with REGDB_E_CLASSNOTREG when
// "vidc.MJPG" cannot be opened.
#ifndef KIV_MJPEG_COMPRESSOR_FILTER_H
#define KIV_MJPEG_COMPRESSOR_FILTER_H

#include <windows.h>
#include <vfw.h>

#include "dshow/transform.h"

// {45D6689D-DE8A-4E05-BCE1-FC6523FF1526}
inline constexpr CLSID CLSID_KivMjpegCompressor = {
    0x45D6689D, 0xDE8A, 0x4E05, {0xBC, 0xE1, 0xFC, 0x65, 0x23, 0xFF, 0x15, 0x26}};

class MjpegCompressorFilter : public CTransformFilter, public IAMVfwCompressDialogs {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* phr);
  MjpegCompressorFilter(IUnknown* outer, HRESULT* phr);
  ~MjpegCompressorFilter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IAMVfwCompressDialogs
  STDMETHODIMP ShowDialog(int dialog, HWND parent) override;
  STDMETHODIMP GetState(LPVOID state, int* size) override;
  STDMETHODIMP SetState(LPVOID state, int size) override;
  STDMETHODIMP SendDriverMessage(int message, LONG param1, LONG param2) override;

  HRESULT CheckInputType(const CMediaType* in) override;
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
  HRESULT GetMediaType(int n, CMediaType* out) override;
  HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override;
  // Always an allocator of our own: the frames are small and of our size,
  // and the AVI Mux's input offers none after a reconnection.
  HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** alloc) override;
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override;
  HRESULT StartStreaming() override;
  HRESULT StopStreaming() override;

 private:
  // A driver instance for queries and state, opened on first use.
  HIC QueryDriver();

  CCritSec driver_lock_;
  HIC query_ = nullptr;
  HIC compress_ = nullptr;  // between StartStreaming and StopStreaming
  BITMAPINFOHEADER in_header_ = {};
  BITMAPINFOHEADER out_header_ = {};
  LONG frame_ = 0;
};

#endif
