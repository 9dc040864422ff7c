// Class ids and control interfaces of the outside filters that the engine's
// graphs load from their module files (Muxpress is in encoder_config.h).
// The engine reaches them only through what is declared here: identifiers,
// method order and parameter codes must not change. Every method returns an
// HRESULT; callers treat a negative value as failure.
#ifndef KIV_OUTSIDE_FILTERS_H
#define KIV_OUTSIDE_FILTERS_H

#include <windows.h>
#include <unknwn.h>

#include "encoder_config.h"

struct ICutList;

// Module stems (".ax" is appended) and graph names.
#define KIV_MODULE_AUDFETCH "Audfetch"
#define KIV_MODULE_SPLITPRESS "Splitpress"
#define KIV_MODULE_DECODRA "Decodra"
#define KIV_MODULE_SPOTSIEVE "Spotsieve"
#define KIV_MODULE_WEAVEFIX "Weavefix"
#define KIV_MODULE_VIDSERVE "Vidserve"
#define KIV_GRAPH_NAME_READER L"BC asinc reader"
#define KIV_GRAPH_NAME_SPLITTER L"BC MPEG Splitter"
#define KIV_GRAPH_NAME_VIDEO_DECODER L"BC MPEG Video Decoder"
#define KIV_GRAPH_NAME_AUDIO_DECODER L"BC MPEG Audio Decoder"
#define KIV_GRAPH_NAME_DEINTERLACER L"Deinterlacer"

inline constexpr CLSID CLSID_BcMpegSplitter = KIV_BC_GUID(0x20);
inline constexpr CLSID CLSID_BcMpegAudioDecoder = KIV_BC_GUID(0x30);
inline constexpr CLSID CLSID_BcMpegVideoDecoder = KIV_BC_GUID(0x40);
inline constexpr IID IID_IBcSplitterParams = KIV_BC_GUID(0x21);
inline constexpr IID IID_IBcVideoDecoderFormats = KIV_BC_GUID(0x41);
inline constexpr IID IID_IBcVideoDecoderParams = KIV_BC_GUID(0x42);

// {1059CC2B-DCD3-4450-9DAE-7C494ABA4602}
inline constexpr CLSID CLSID_BcAsyncReader = {0x1059CC2B, 0xDCD3, 0x4450, {0x9D, 0xAE, 0x7C, 0x49, 0x4A, 0xBA, 0x46, 0x02}};
// {7A993B77-35CF-4739-90D2-A69D7FC403CE}
inline constexpr IID IID_IBcAsyncReaderParams = {0x7A993B77, 0x35CF, 0x4739, {0x90, 0xD2, 0xA6, 0x9D, 0x7F, 0xC4, 0x03, 0xCE}};
// {407A6638-2AE6-4633-979B-8711CA31093B}
inline constexpr CLSID CLSID_BcAdDetector = {0x407A6638, 0x2AE6, 0x4633, {0x97, 0x9B, 0x87, 0x11, 0xCA, 0x31, 0x09, 0x3B}};
// {F30E93F1-0429-46F7-ADF7-E012EBE6CC1C}
inline constexpr IID IID_IBcAdDetectorParams = {0xF30E93F1, 0x0429, 0x46F7, {0xAD, 0xF7, 0xE0, 0x12, 0xEB, 0xE6, 0xCC, 0x1C}};
// {619D7A30-B8FA-4ADD-8ECA-332CD8565826}
inline constexpr CLSID CLSID_BcDeinterlacer = {0x619D7A30, 0xB8FA, 0x4ADD, {0x8E, 0xCA, 0x33, 0x2C, 0xD8, 0x56, 0x58, 0x26}};
// {B6E82367-5B18-4A6C-AF06-D704629B450E}
inline constexpr IID IID_IBcDeinterlacerControl = {0xB6E82367, 0x5B18, 0x4A6C, {0xAF, 0x06, 0xD7, 0x04, 0x62, 0x9B, 0x45, 0x0E}};
// {CFD904BC-54E2-4852-9B0C-4ECE5EE2B991}
inline constexpr CLSID CLSID_BcVideoService = {0xCFD904BC, 0x54E2, 0x4852, {0x9B, 0x0C, 0x4E, 0xCE, 0x5E, 0xE2, 0xB9, 0x91}};
// {0C3AE32A-852D-4CDD-AE0A-7E7330690E6D}
inline constexpr IID IID_IBcVideoServiceControl = {0x0C3AE32A, 0x852D, 0x4CDD, {0xAE, 0x0A, 0x7E, 0x73, 0x30, 0x69, 0x0E, 0x6D}};

// The asynchronous file reader's switch for files that are still being
// written: with live set, a read at the growing end waits for the data
// instead of ending the stream short. SetLiveFile: S_OK; GetLiveFile:
// E_POINTER for a null pointer.
struct IBcAsyncReaderParams : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetLiveFile(LONG live) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetLiveFile(LONG* live) = 0;
};

// Splitter parameters. Codes: 0x12 path (const char*) of the recording's
// audio index file, 0x13 of its video index file, 0x18 live mode (0 or 1);
// 25 (get only) the length of the data so far, a LONGLONG in 100-ns units
// written through the value pointer.
enum { BC_SPLITTER_AUDIO_INDEX = 0x12, BC_SPLITTER_VIDEO_INDEX = 0x13, BC_SPLITTER_LIVE = 0x18, BC_SPLITTER_DURATION = 25 };
struct IBcSplitterParams : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParam(LONG code, LONG_PTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParam(LONG code, LONG_PTR value) = 0;
};

// Video decoder parameters. Codes: 0x10, 0x40 deinterlace (0 or 1), 0x41.
enum { BC_VDEC_PARAM_10 = 0x10, BC_VDEC_DEINTERLACE = 0x40, BC_VDEC_PARAM_41 = 0x41 };
struct IBcVideoDecoderParams : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParam(LONG code, LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParam(LONG code, LONG value) = 0;
};

// The video decoder's output formats: GetFormat(index) gives the FourCC of
// format index (S_OK while index is in range, S_FALSE past the end);
// EnableFormat switches one on (1) or off (0).
struct IBcVideoDecoderFormats : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetFormat(LONG index, DWORD* fourcc) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsFormatEnabled(DWORD fourcc, LONG* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnableFormat(DWORD fourcc, LONG enable) = 0;
};

// Advertisement detector. Posts graph event EC_USER + 0xC9 with the first
// and last frame of each advertisement block it finds.
enum { BC_EC_ADVERTISEMENT = 0x80C9 };
struct IBcAdDetectorParams : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParam(LONG code, LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParam(LONG code, LONG value) = 0;
  // The first pass's cut list on the second pass; null on the first.
  virtual HRESULT STDMETHODCALLTYPE SetFirstPassList(ICutList* list) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetBorderCheck(BYTE check, LONG threshold) = 0;
};

// Deinterlacer: SetParam(1, value) switches deinterlacing of the preview.
struct IBcDeinterlacerControl : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParam(LONG code, LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetState(LONG* state) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParam(LONG code, LONG value) = 0;
};

// Video service: while blocked the instance passes no samples on.
struct IBcVideoServiceControl : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetBlocked(BOOL blocked) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBlocked(BOOL* blocked) = 0;
};

#endif
