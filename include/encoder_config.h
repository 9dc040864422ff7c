// The encoder configuration interface family {2BE4D15x-6F2E-4B3A-B0BD-E880917238DC}
// and the class ids of the encoders that implement it.
//
//   Vidpress (CLSID_BcMpegVideoEncoder): IBcVideoEncoderSettings,
//     IBcVideoEncoderParams, IBcVideoEncoderSettings2
//   Audpress (CLSID_BcMpegAudioEncoder): IBcAudioEncoderSettings,
//     IBcAudioEncoderParams
//   the system encoder (CLSID_BcMpegSystemEncoder): all of the above and the
//     system-stream interfaces
//
// Every method returns an HRESULT; a pointer argument that is null gives
// E_POINTER (getters) or E_INVALIDARG (settings blocks) as documented below.
// Setters return E_UNEXPECTED (0x8000FFFF) while the encoder is paused or
// running: configure after connecting the input and before starting.
// Values are 32-bit; settings blocks are the byte images of
// VideoEncoderSettings (877 bytes, video_settings.h) and
// AudioEncoderSettings (36 bytes, audio_settings.h).
#ifndef KIV_ENCODER_CONFIG_H
#define KIV_ENCODER_CONFIG_H

#include <windows.h>
#include <unknwn.h>

// {2BE4D1xx-6F2E-4B3A-B0BD-E880917238DC}
#define KIV_BC_GUID(x) {0x2BE4D100 + (x), 0x6F2E, 0x4B3A, {0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC}}

inline constexpr CLSID CLSID_BcMpegSystemEncoder = KIV_BC_GUID(0x50);
inline constexpr CLSID CLSID_BcMpegVideoEncoder = KIV_BC_GUID(0x60);
inline constexpr CLSID CLSID_BcMpegAudioEncoder = KIV_BC_GUID(0x70);
// Property pages.
inline constexpr CLSID CLSID_BcVideoGeneralPage = KIV_BC_GUID(0x68);
inline constexpr CLSID CLSID_BcVideoAdvancedPage = KIV_BC_GUID(0x69);
inline constexpr CLSID CLSID_BcAudioPage = KIV_BC_GUID(0x78);

inline constexpr IID IID_IBcVideoEncoderSettings = KIV_BC_GUID(0x51);
inline constexpr IID IID_IBcAudioEncoderSettings = KIV_BC_GUID(0x52);
inline constexpr IID IID_IBcSystemEncoderSettings = KIV_BC_GUID(0x53);
inline constexpr IID IID_IBcVideoEncoderParams = KIV_BC_GUID(0x54);
inline constexpr IID IID_IBcAudioEncoderParams = KIV_BC_GUID(0x55);
inline constexpr IID IID_IBcSystemEncoderParams = KIV_BC_GUID(0x56);
inline constexpr IID IID_IBcVideoEncoderSettings2 = KIV_BC_GUID(0x67);

// Video settings block size and audio settings block size in bytes.
enum { BC_VIDEO_SETTINGS_SIZE = 877, BC_AUDIO_SETTINGS_SIZE = 36 };

// Parameter codes of IBcVideoEncoderParams / IBcAudioEncoderParams.
enum BcParamCode {
  BC_PARAM_FREQUENCY_MASK = 1,            // audio: accepted input rates, bit 0 32000, bit 1 44100, bit 2 48000
  BC_PARAM_FRAME_VALUE = 0x20,            // video: handed to the codec with every frame
  BC_PARAM_START_OPTION = 0x21,           // video: handed to the codec at start when not 0 (set only)
  BC_PARAM_MAX_WIDTH = 0x30,              // video: upper bound for the encoded width, 0 = none
  BC_PARAM_MAX_HEIGHT = 0x31,             // video: upper bound for the encoded height, 0 = none
  BC_PARAM_SAMPLE_EVENT = 0x40,           // event code raised per received sample when >= 0x8000
  BC_PARAM_USER_VALUE = 0x50,             // property pages' enabling override: 1 all on, 2 all off
  BC_PARAM_RESOURCE_CALLBACK = 0x70,      // ResourceCallback for the next codec, 0 = the filters' own
  BC_PARAM_OUTPUT_BUFFER_SIZE = 0x80,     // video: bytes per output sample, 0 = 0x10000
  BC_PARAM_SEND_BUFFER_ON_FRAME = 0x81,   // video: non-zero passes bytes on at each end of frame
  BC_PARAM_INPUT_CONNECTED = 0x8000,      // 1 when the input pin is connected (get only)
};

// MPEG type code: 0 MPEG-1, 1 VCD, 2 MPEG-2, 3 SVCD, 4 DVD. Video mode: 0 NTSC, 1 PAL.
struct IBcVideoEncoderSettings : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetMpegType(LONG* type) = 0;
  // E_UNEXPECTED also while the input is not connected; E_INVALIDARG unless 0-4.
  virtual HRESULT STDMETHODCALLTYPE SetMpegType(LONG type) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVideoMode(LONG* mode) = 0;
  // E_UNEXPECTED also while the input is not connected; E_INVALIDARG unless 0-1.
  virtual HRESULT STDMETHODCALLTYPE SetVideoMode(LONG mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPerformance(LONG* selector, LONG* level, LONG* extra) = 0;
  // The level is limited to the registry's "MaxPerformanceLevel" (default 1000).
  virtual HRESULT STDMETHODCALLTYPE SetPerformance(LONG selector, LONG level, LONG extra) = 0;
  // Bits per second.
  virtual HRESULT STDMETHODCALLTYPE GetBitRate(LONG* rate) = 0;
  // E_INVALIDARG outside the range of the current MPEG type.
  virtual HRESULT STDMETHODCALLTYPE SetBitRate(LONG rate) = 0;
  // E_INVALIDARG for a type outside 0-4.
  virtual HRESULT STDMETHODCALLTYPE GetBitRateRange(LONG type, LONG* minimum, LONG* maximum, LONG* deflt) = 0;
  // 877-byte blocks.
  virtual HRESULT STDMETHODCALLTYPE GetSettings(BYTE* block) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSettings(const BYTE* block) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDefaultSettings(LONG type, LONG mode, BYTE* block) = 0;
  // The codec's defaults for type and mode, sized for the connected input.
  virtual HRESULT STDMETHODCALLTYPE ApplyDefaults(LONG type, LONG mode) = 0;
};

struct IBcVideoEncoderParams : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParam(LONG code, LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParam(LONG code, LONG value) = 0;
};

// The property pages' shared working copy of the settings block.
struct IBcVideoEncoderSettings2 : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetPageSettings(BYTE* block) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPageSettings(const BYTE* block) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;  // E_NOTIMPL
  virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;  // E_NOTIMPL
};

// Mode 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel; layer 1-2;
// bit-rate index 1-14 (MPEG-1 audio).
struct IBcAudioEncoderSettings : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetMode(LONG* mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetMode(LONG mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetLayer(LONG* layer) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetLayer(LONG layer) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBitRateIndex(LONG* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetBitRateIndex(LONG index) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetErrorProtection(LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetErrorProtection(LONG value) = 0;
  // 36-byte blocks.
  virtual HRESULT STDMETHODCALLTYPE GetSettings(BYTE* block) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSettings(const BYTE* block) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDefaultSettings(LONG type, BYTE* block) = 0;
  virtual HRESULT STDMETHODCALLTYPE ApplyDefaults(LONG type) = 0;
};

struct IBcAudioEncoderParams : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParam(LONG code, LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParam(LONG code, LONG value) = 0;
};

// System-stream parameters of the system encoder: GetParam(code, pointer)
// first, SetParam(code, value) second.
struct IBcSystemEncoderParams : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParam(LONG code, LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParam(LONG code, LONG value) = 0;
};

#endif
