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
#include <stddef.h>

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
  BC_PARAM_FRAME_VALUE = 0x20,            // video: handed to the codec with every frame (a preset's encoder options)
  BC_PARAM_START_OPTION = 0x21,           // video: handed to the codec at start when not 0 (set only)
  BC_PARAM_MAX_WIDTH = 0x30,              // video: upper bound for the encoded width, 0 = none (a preset's horizontal crop)
  BC_PARAM_MAX_HEIGHT = 0x31,             // video: upper bound for the encoded height, 0 = none (a preset's vertical crop)
  BC_PARAM_SAMPLE_EVENT = 0x40,           // event code raised per received sample when >= 0x8000
  BC_PARAM_USER_VALUE = 0x50,             // property pages' enabling override: 1 all on, 2 all off
  BC_PARAM_TIMESTAMPS = 0x60,             // time-stamp handling that presets send; our encoders answer E_INVALIDARG
  BC_PARAM_PRESET_DONE = 0x61,            // 1 after a preset's other video codes; our encoders answer E_INVALIDARG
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

// The system stream of the system encoder. MPEG type codes as above; the
// type chooses the pack layout (MPEG-1 system stream for 0 and 1, program
// stream for 2-4, with the VCD, SVCD and DVD rules for 1, 3 and 4).
// Setters: E_UNEXPECTED while paused or running, E_INVALIDARG for a type
// outside 0-4 or a pulldown outside 0-2. ApplyDefaults sets the type and
// resets every system-stream option to that type's default; it leaves the
// video and audio settings alone.
struct IBcSystemEncoderSettings : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetMpegType(LONG* type) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetMpegType(LONG type) = 0;
  // 0 none, 1 and 2: 3:2 pulldown flags for film at 23.976 frames per second.
  virtual HRESULT STDMETHODCALLTYPE GetPulldown(LONG* pulldown) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPulldown(LONG pulldown) = 0;
  // The type the connected video's size suggests (VCD, SVCD, DVD sizes give
  // their type); E_UNEXPECTED while the video input is not connected.
  virtual HRESULT STDMETHODCALLTYPE GetSuggestedType(LONG* type) = 0;
  virtual HRESULT STDMETHODCALLTYPE ApplyDefaults(LONG type) = 0;
};

// Codes of IBcSystemEncoderParams.
enum BcSystemParamCode {
  BC_SYS_STATUS = 16,         // get: pointer to a BcSystemEncoderStatus whose size field the caller set (>= 16)
  BC_SYS_SEGMENTS_ON = 32,    // 1: split the output into numbered files of the segment size
  BC_SYS_SEGMENT_MIB = 33,    // segment size in MiB, 1-4000 (0: none)
  BC_SYS_INDEX_FILES = 35,    // 1: write the .vdx/.adx index files beside each file (default 1)
  BC_SYS_NEW_FILE_EVENT = 64, // 1: post BC_EC_NEW_FILE (param1 = file number) as each new file begins
};
// Posted when a new output file begins (with BC_SYS_NEW_FILE_EVENT).
enum { BC_EC_NEW_FILE = 0x8407 };

#pragma pack(push, 4)
// The record of BC_SYS_STATUS; the encoder fills as much as size covers.
struct BcSystemEncoderStatus {
  DWORD size;              // 0: set by the caller, 48
  DWORD files;             // 4: files begun in this run
  LONGLONG bytes;          // 8: bytes written so far, all files
  LONGLONG pictures;       // 16: pictures encoded (repeats included)
  LONGLONG audio_samples;  // 24: audio sample frames encoded
  LONGLONG duration;       // 32: 100 ns of video (or audio) encoded
  DWORD repeated;          // 40: pictures repeated to fill gaps in the input
  DWORD failed;            // 44: 1 once encoding or writing has failed
};
#pragma pack(pop)
static_assert(sizeof(BcSystemEncoderStatus) == 48, "status record is 48 bytes");
static_assert(offsetof(BcSystemEncoderStatus, bytes) == 8, "bytes at offset 8");

// System-stream parameters of the system encoder: GetParam(code, pointer)
// first, SetParam(code, value) second. Unknown codes: E_INVALIDARG.
struct IBcSystemEncoderParams : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetParam(LONG code, LONG* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetParam(LONG code, LONG value) = 0;
};

#endif
