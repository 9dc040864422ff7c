/*
 * Holds the encoder's configuration and turns it into codec calls. The interface setters and the
 * persisted stream write settings_; CreateCodec fits the picture sizes into it, has the codec
 * check it and creates an instance, on which StartCodec, EncodeSample, FinishCodec and FreeCodec
 * then work. The setters that write settings_ refuse to run while the filter is active. Codec
 * calls use Vidcodec() without a null test, which holds because CreateInstance makes no filter
 * unless the library was bound. EncodeSample depends on the picture layout that SetInputType
 * stored.
 */
#include "video_filter.h"

#include <string.h>

#include <new>

#include "deliver_bufstream.h"
#include "dshow/persist.h"
#include "vidcodec_entries.h"
#include "video_formats.h"
#include "video_names.h"

namespace {

VideoEncoderSettings* AsSettings(BYTE* block) { return reinterpret_cast<VideoEncoderSettings*>(block); }

// The codec releases a kept frame through this; the frame record is the
// codec's copy, its sample field the media sample that got one extra
// reference in EncodeSample.
void ReleaseFrame(VideoFrameRecord* frame) {
  if (frame && frame->sample) static_cast<IMediaSample*>(frame->sample)->Release();
}

}  // namespace

CUnknown* VideoEncoderFilter::CreateInstance(IUnknown* outer, HRESULT* phr) {
  HRESULT load = S_OK;
  // The constructor already calls the codec and does not test for null, so a missing library has
  // to end the creation here.
  if (!Vidcodec(&load)) {
    *phr = load;
    return nullptr;
  }
  // Has to come before the constructor, which passes the name and the registry key on to
  // EncoderFilter. A key that is already filled in is not formatted again.
  if (!g_video_registry_key[0]) FormatVideoNames();
  auto* f = new (std::nothrow) VideoEncoderFilter(outer, phr);
  // When new returns null the constructor has not run and cannot have reported anything, so the
  // error is set here.
  if (!f) *phr = E_OUTOFMEMORY;
  return f;
}

VideoEncoderFilter::VideoEncoderFilter(IUnknown* outer, HRESULT* phr)
    : EncoderFilter(g_video_filter_name, outer, CLSID_BcMpegVideoEncoder, g_video_registry_key, Variant::kVideo,
                    phr) {
  // Read first, because SetPerformance clamps to it. ApplyDefaults then starts from VCD in PAL
  // mode with the performance values of the member initialisers, and SetPerformance puts the
  // clamped level in their place: with a limit of 10, level 17 becomes 10.
  max_performance_level_ = ReadRegistryValue("MaxPerformanceLevel", 1000);
  ApplyDefaults(1, 1);
  SetPerformance(0, 17, 0);
}

STDMETHODIMP VideoEncoderFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // The casts matter: each interface is a separate base with its own vtable pointer inside this
  // object. GetInterface takes the reference that the caller has to release.
  if (IsEqualIID(riid, IID_IBcVideoEncoderSettings))
    return GetInterface(static_cast<IBcVideoEncoderSettings*>(this), ppv);
  if (IsEqualIID(riid, IID_IBcVideoEncoderParams))
    return GetInterface(static_cast<IBcVideoEncoderParams*>(this), ppv);
  if (IsEqualIID(riid, IID_IBcVideoEncoderSettings2))
    return GetInterface(static_cast<IBcVideoEncoderSettings2*>(this), ppv);
  return EncoderFilter::NonDelegatingQueryInterface(riid, ppv);
}

// ---- IBcVideoEncoderSettings

STDMETHODIMP VideoEncoderFilter::GetMpegType(LONG* type) {
  if (!type) return E_POINTER;
  *type = settings_.mpeg_type;
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::SetMpegType(LONG type) {
  // Needs a connected input, because connecting runs ApplyDefaults, which would replace a type set
  // earlier. Only this one field changes; whether the other settings suit the new type is left to
  // the codec's check in CreateCodec.
  if (IsActive() || !input_pin()->IsConnected()) return E_UNEXPECTED;
  if (type < 0 || type > 4) return E_INVALIDARG;
  settings_.mpeg_type = type;
  SetDirty(true);
  return S_OK;
}

// Any format other than NTSC reads as 1, so an unusual value that came in through SetSettings is
// reported as PAL too.
STDMETHODIMP VideoEncoderFilter::GetVideoMode(LONG* mode) {
  if (!mode) return E_POINTER;
  *mode = settings_.video_format == VIDEO_FORMAT_NTSC ? 0 : 1;
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::SetVideoMode(LONG mode) {
  if (IsActive() || !input_pin()->IsConnected()) return E_UNEXPECTED;
  if (mode != 0 && mode != 1) return E_INVALIDARG;
  settings_.video_format = mode == 0 ? VIDEO_FORMAT_NTSC : VIDEO_FORMAT_PAL;
  SetDirty(true);
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::GetPerformance(LONG* selector, LONG* level, LONG* extra) {
  if (!selector || !level || !extra) return E_POINTER;
  *selector = perf_selector_;
  *level = perf_level_;
  *extra = perf_extra_;
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::SetPerformance(LONG selector, LONG level, LONG extra) {
  if (IsActive()) return E_UNEXPECTED;
  // The unsigned comparison also catches negative levels: -1 becomes 4294967295 and ends up at the
  // limit, 1000 by default.
  if (static_cast<uint32_t>(level) > max_performance_level_) level = static_cast<LONG>(max_performance_level_);
  perf_selector_ = selector;
  perf_level_ = level;
  perf_extra_ = extra;
  // Applied to settings_ at once; the three values are also kept so that ApplyDefaults can apply
  // them again on top of fresh defaults.
  Vidcodec()->performance(&settings_, selector, level, extra);
  SetDirty(true);
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::GetBitRate(LONG* rate) {
  if (!rate) return E_POINTER;
  *rate = static_cast<LONG>(settings_.bit_rate);
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::SetBitRate(LONG rate) {
  if (IsActive()) return E_UNEXPECTED;
  BitRateRange range;
  // The range is that of the MPEG type set now, so a client chooses the type before the rate. A
  // later SetMpegType does not test the rate again.
  if (!BitRateRangeForType(settings_.mpeg_type, &range)) return E_INVALIDARG;
  // As unsigned, a negative rate becomes 2147483648 or more and fails against any maximum below
  // that.
  auto r = static_cast<uint32_t>(rate);
  if (r < range.minimum || r > range.maximum) return E_INVALIDARG;
  settings_.bit_rate = static_cast<double>(r);
  SetDirty(true);
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::GetBitRateRange(LONG type, LONG* minimum, LONG* maximum, LONG* deflt) {
  if (!minimum || !maximum || !deflt) return E_POINTER;
  BitRateRange range;
  if (!BitRateRangeForType(type, &range)) return E_INVALIDARG;
  *minimum = static_cast<LONG>(range.minimum);
  *maximum = static_cast<LONG>(range.maximum);
  *deflt = static_cast<LONG>(range.deflt);
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::GetSettings(BYTE* block) {
  if (!block) return E_INVALIDARG;
  // The block carries no length: the caller must provide a whole VideoEncoderSettings, here and in
  // the other calls that take a block.
  memcpy(block, &settings_, sizeof settings_);
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::SetSettings(const BYTE* block) {
  if (IsActive()) return E_UNEXPECTED;
  if (!block) return E_INVALIDARG;
  // Copied without a look at the contents; unsuitable values show up only when CreateCodec has the
  // codec check them. The source and encoded sizes in the block do not last, since CreateCodec
  // works them out anew.
  memcpy(&settings_, block, sizeof settings_);
  SetDirty(true);
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::GetDefaultSettings(LONG type, LONG mode, BYTE* block) {
  if (!block) return E_INVALIDARG;
  // Fills only the caller's block. The size, level and performance adjustments of ApplyDefaults
  // are not made, so the result can differ from what that method stores.
  Vidcodec()->defaults(AsSettings(block), type, mode);
  return S_OK;
}

void VideoEncoderFilter::SourceSize(int32_t* width, int32_t* height) const {
  *width = input_width_;
  *height = input_height_;
  // A limit of 0 means none, and a limit can only reduce: a 720x576 input with limits 352 and 0
  // gives 352x576. The two sides are cut independently, without keeping the aspect ratio.
  if (width_limit_ && width_limit_ < static_cast<uint32_t>(*width)) *width = static_cast<int32_t>(width_limit_);
  if (height_limit_ && height_limit_ < static_cast<uint32_t>(*height)) *height = static_cast<int32_t>(height_limit_);
}

STDMETHODIMP VideoEncoderFilter::ApplyDefaults(LONG type, LONG mode) {
  if (IsActive()) return E_UNEXPECTED;
  const VidcodecEntries* codec = Vidcodec();
  // The codec's defaults go in first, because the steps below adjust them; the stored performance
  // values are applied last, on the adjusted settings.
  codec->defaults(&settings_, type, mode);
  int32_t w, h;
  SourceSize(&w, &h);
  settings_.source_width = w;
  settings_.source_height = h;
  // MPEG-2 wider than 720, or any type with more than 576 lines in PAL mode or 480 otherwise, gets
  // this profile and level. MPEG-2 at 1280x720 meets both tests, 720x576 in PAL mode neither.
  if ((type == 2 && w > 720) || h > (mode == 1 ? 576 : 480)) {
    settings_.profile = 1;
    settings_.level = 4;
  }
  // -1 marks the encoded size as not yet known; CreateCodec writes the real one.
  settings_.encoded_width = -1;
  settings_.encoded_height = -1;
  codec->performance(&settings_, perf_selector_, perf_level_, perf_extra_);
  SetDirty(true);
  return S_OK;
}

// ---- IBcVideoEncoderParams

STDMETHODIMP VideoEncoderFilter::GetParam(LONG code, LONG* value) {
  if (!value) return E_POINTER;
  switch (code) {
    case BC_PARAM_FRAME_VALUE: *value = frame_value_; return S_OK;
    case BC_PARAM_MAX_WIDTH: *value = static_cast<LONG>(width_limit_); return S_OK;
    case BC_PARAM_MAX_HEIGHT: *value = static_cast<LONG>(height_limit_); return S_OK;
    case BC_PARAM_SAMPLE_EVENT: *value = input_pin()->sample_event; return S_OK;
    case BC_PARAM_USER_VALUE: *value = user_value_; return S_OK;
    case BC_PARAM_RESOURCE_CALLBACK: *value = reinterpret_cast<LONG>(resource_callback); return S_OK;
    case BC_PARAM_OUTPUT_BUFFER_SIZE: *value = static_cast<LONG>(output_buffer_size); return S_OK;
    case BC_PARAM_SEND_BUFFER_ON_FRAME: *value = static_cast<LONG>(send_on_frame); return S_OK;
    case BC_PARAM_INPUT_CONNECTED: *value = input_pin()->IsConnected() ? 1 : 0; return S_OK;
    default: return E_INVALIDARG;  // also BC_PARAM_START_OPTION, which is set only
  }
}

STDMETHODIMP VideoEncoderFilter::SetParam(LONG code, LONG value) {
  // The size limits need a stopped filter and the buffer size an unconnected output; the other
  // codes are taken at any time. No code sets the dirty flag, and WriteToStream does not save
  // these values.
  switch (code) {
    case BC_PARAM_FRAME_VALUE: frame_value_ = value; return S_OK;
    case BC_PARAM_START_OPTION: start_option_ = value; return S_OK;
    case BC_PARAM_MAX_WIDTH:
      if (IsActive()) return E_UNEXPECTED;
      // Takes effect when SourceSize is next used, in ApplyDefaults or CreateCodec; 0 removes the
      // limit.
      width_limit_ = static_cast<uint32_t>(value);
      return S_OK;
    case BC_PARAM_MAX_HEIGHT:
      if (IsActive()) return E_UNEXPECTED;
      height_limit_ = static_cast<uint32_t>(value);
      return S_OK;
    case BC_PARAM_SAMPLE_EVENT: input_pin()->sample_event = value; return S_OK;
    case BC_PARAM_USER_VALUE: user_value_ = value; return S_OK;
    case BC_PARAM_RESOURCE_CALLBACK:
      // 0 brings back the default callback, so the pointer is not cleared through this call.
      resource_callback = value ? reinterpret_cast<ResourceCallback>(value) : filters_resource_callback;
      return S_OK;
    case BC_PARAM_OUTPUT_BUFFER_SIZE:
      if (output_pin()->IsConnected()) return E_UNEXPECTED;
      output_buffer_size = value ? static_cast<uint32_t>(value) : 0x10000;
      return S_OK;
    case BC_PARAM_SEND_BUFFER_ON_FRAME: send_on_frame = static_cast<uint32_t>(value); return S_OK;
    default: return E_INVALIDARG;  // also BC_PARAM_INPUT_CONNECTED, which is read only
  }
}

// ---- IBcVideoEncoderSettings2

STDMETHODIMP VideoEncoderFilter::GetPageSettings(BYTE* block) {
  if (!block) return E_INVALIDARG;
  memcpy(block, &page_settings_, sizeof page_settings_);
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::SetPageSettings(const BYTE* block) {
  if (IsActive()) return E_UNEXPECTED;
  if (!block) return E_INVALIDARG;
  // A block of its own: CreateCodec works from settings_, so a change here alters no encoding and
  // is not persisted.
  memcpy(&page_settings_, block, sizeof page_settings_);
  return S_OK;
}

STDMETHODIMP VideoEncoderFilter::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  // Cleared first, so that a failed allocation leaves an empty list. On success the caller owns
  // the array and frees it with CoTaskMemFree.
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(2 * sizeof(GUID)));
  if (!pages->pElems) return E_OUTOFMEMORY;
  pages->pElems[0] = CLSID_BcVideoGeneralPage;
  pages->pElems[1] = CLSID_BcVideoAdvancedPage;
  pages->cElems = 2;
  return S_OK;
}

// ---- persistence

HRESULT VideoEncoderFilter::WriteToStream(IStream* stream) {
  // ReadFromStream takes the fields in this same order and SizeMax returns kPersistBytes, so a
  // field added here has to be added to both. The first failed write ends the chain and its error
  // is returned.
  HRESULT hr = WriteExact(stream, &settings_, sizeof settings_);
  if (SUCCEEDED(hr)) hr = WriteExact(stream, &perf_selector_, 4);
  if (SUCCEEDED(hr)) hr = WriteExact(stream, &perf_level_, 4);
  if (SUCCEEDED(hr)) hr = WriteExact(stream, &perf_extra_, 4);
  return hr;
}

HRESULT VideoEncoderFilter::ReadFromStream(IStream* stream) {
  // Read into copies so that a short stream leaves the filter unchanged.
  VideoEncoderSettings s;
  LONG sel, level, extra;
  HRESULT hr = ReadExact(stream, &s, sizeof s);
  if (SUCCEEDED(hr)) hr = ReadExact(stream, &sel, 4);
  if (SUCCEEDED(hr)) hr = ReadExact(stream, &level, 4);
  if (SUCCEEDED(hr)) hr = ReadExact(stream, &extra, 4);
  if (FAILED(hr)) return hr;
  settings_ = s;
  perf_selector_ = sel;
  perf_level_ = level;
  perf_extra_ = extra;
  return S_OK;
}

// ---- codec operations

HRESULT VideoEncoderFilter::CreateCodec(void** instance, ResourceCallback callback, int32_t option) {
  const VidcodecEntries* codec = Vidcodec();
  int32_t w, h;
  // Worked out again here, because the limits may have changed since ApplyDefaults, and
  // SetSettings or a loaded stream may have put other sizes into settings_.
  SourceSize(&w, &h);
  settings_.source_width = w;
  settings_.source_height = h;
  settings_.encoded_width = w;
  settings_.encoded_height = h;
  // DVD is encoded either 352 or 720 wide, so a 704-wide source gets an encoded width of 720.
  if (settings_.mpeg_type == VIDEO_TYPE_DVD) settings_.encoded_width = w == 352 ? 352 : 720;
  if (codec->check_settings(callback, &settings_) != 0) {
    // The continuation reports one problem per call; a bounded loop keeps a
    // faulty library from hanging the caller.
    for (int i = 0; i < 1000 && codec->check_continuation(&settings_) != 0; ++i) {
    }
    return E_INVALIDARG;
  }
  *instance = codec->create(callback, &settings_, 0, option, 0, 0);
  return *instance ? S_OK : E_OUTOFMEMORY;
}

HRESULT VideoEncoderFilter::StartCodec(void* instance, bufstream_t* bs) {
  uint32_t options[10] = {};
  uint32_t flags = 0;
  // A start option of 0 counts as not given; a nonzero one goes into the first slot together with
  // the flag that announces it.
  if (start_option_ != 0) {
    options[0] = static_cast<uint32_t>(start_option_);
    flags = VID_START_HAS_OPTION;
  }
  return Vidcodec()->start(static_cast<VidEncoder*>(instance), bs, flags, options) == 0 ? S_OK : E_FAIL;
}

HRESULT VideoEncoderFilter::FinishCodec(void* instance, int abort) {
  // Without an instance there is nothing to finish, which counts as success.
  if (!instance) return S_OK;
  return Vidcodec()->finish(static_cast<VidEncoder*>(instance), abort) == 0 ? S_OK : E_FAIL;
}

void VideoEncoderFilter::FreeCodec(void* instance) { Vidcodec()->free(static_cast<VidEncoder*>(instance)); }

HRESULT VideoEncoderFilter::EncodeSample(void* instance, IMediaSample* sample) {
  BYTE* data = nullptr;
  // A sample without data counts as handled, and no frame reaches the codec.
  if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
  // A sample too short for one picture of the connected size would make the
  // codec read past its end: it is refused.
  if (static_cast<unsigned long>(sample->GetActualDataLength()) < picture_bytes_) return VFW_E_BUFFER_UNDERFLOW;
  VideoFrameRecord frame = {};
  // For bottom-up RGB the offset leads to the last line in memory and the step is negative, so the
  // codec walks backwards through the buffer; otherwise the offset is 0 and the step positive.
  // Width and height are those of the input, not the limited source size in settings_.
  frame.top_line = data + first_line_offset_;
  frame.line_step = line_step_;
  frame.width = input_width_;
  frame.height = input_height_;
  frame.fourcc = input_fourcc_;
  frame.frame_value = frame_value_;
  frame.sample = sample;
  frame.release = ReleaseFrame;
  // Taken before the call, so that the count is right even if the codec releases the frame inside
  // put_frame.
  sample->AddRef();
  return Vidcodec()->put_frame(static_cast<VidEncoder*>(instance), &frame) == 0 ? S_OK : E_FAIL;
}
