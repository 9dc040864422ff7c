/*
 * Holds the client's disc settings in two records, settings_ and output_, and passes them by
 * address to the outside library through Send. OpenEngine must come first, because it obtains the
 * dispatcher and the context that the library calls need; plain settings can be changed without
 * it. Init resets the library for a disc type and TV standard, files are then added, and Burn
 * sends both records, while Make builds to a path. The text pointers in the records aim at this
 * object's own buffers, so a property put after construction is seen at the next message without
 * further work. DiskWriter is a snapshot of one writer's data, filled once when get_Writer creates
 * it.
 */
#include "authoring_object.h"

#include <objbase.h>
#include <string.h>

#include <string>

#include "authwright_library.h"
#include "choose_speed.h"
#include "file_system.h"
#include "platform/com/strings.h"

namespace kiv::engine {

using authoring::AuthwrightDispatcher;

namespace {

// Speed bounds of the two media, as bits of the writer's speed sets.
constexpr uint32_t kCdUpper = 0x2000, kCdLower = 1;
constexpr uint32_t kDvdUpper = 0x800000, kDvdLower = 0x100000;

const char kWriterTarget[] = "1";  // output target of a write to the disc writer

// Copies a BSTR into a fixed text field. Paths must fit whole (a shortened
// path names another place): false when it does not. A label is cut.
template <size_t N>
bool CopyPath(BSTR value, char (&field)[N]) {
  // N counts the terminator, so a 261-byte field takes at most 260 characters. The test comes
  // before the copy, so a refused path leaves the old field untouched.
  std::string s = com::AnsiFromBstr(value);
  if (s.size() > N - 1) return false;
  memcpy(field, s.c_str(), s.size() + 1);
  return true;
}

template <size_t N>
void CopyLabel(BSTR value, char (&field)[N]) {
  std::string s = com::AnsiFromBstr(value);
  // Cuts to leave room for the terminator: a 200-character label in a 129-byte field keeps its
  // first 128.
  if (s.size() > N - 1) s.resize(N - 1);
  memcpy(field, s.c_str(), s.size() + 1);
}

}  // namespace

// common_ must be declared before listener_ in the class, since the listener is given its address.
// Both records are zeroed before the defaults go in; a memset after them would wipe the text
// pointers.
Authoring::Authoring(IUnknown* outer)
    : ObjectBase(outer), common_(ControllingUnknown(), this, IID__ICommonEvents), listener_(&common_, nullptr) {
  AddPoint(&common_);
  memset(&settings_, 0, sizeof settings_);
  settings_.video_type = 2;
  settings_.audio_type = 2;
  settings_.always_one = 1;
  settings_.standards_relaxed = 1;
  settings_.regions_mask = 63;
  settings_.delete_temp_files = 1;
  settings_.temp_folder = temp_folder_;
  settings_.output_type = AW_OUTPUT_WRITER;
  memset(&output_, 0, sizeof output_);
  // These pointers refer to arrays inside this same object, so a bytewise copy of output_ would
  // still point here and must not outlive it.
  output_.volume_name = volume_name_;
  output_.volume_text1 = volume_text1_;
  output_.volume_text2 = volume_text2_;
  output_.volume_text3 = volume_text3_;
  output_.image_name = image_name_;
}

Authoring::~Authoring() {
  // The listener is withdrawn before the library is told to reset and destroy its context, so
  // messages raised during teardown no longer reach an object that is going away.
  authoring::ClearCurrent(this);
  if (context_) {
    Send(AW_RESET, 0, 0);
    Send(AW_DESTROY, 0, 0);
    context_ = 0;
  }
}

HRESULT Authoring::Construct() { return authoring::IsOtherCurrent(this) ? E_FAIL : S_OK; }

HRESULT Authoring::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IAuthoring>(this),
      com::EntryAs<IDispatch, IAuthoring>(this),
      com::Entry<IBurnSession>(this),
      com::Entry<IConnectionPointContainer>(this),
  });
}

// Callers check context_ first. OpenEngine sets it only after dispatch_ is known to be non-null,
// so a non-zero context also proves that the dispatcher can be called. The 32-bit handle is
// widened through uintptr_t to travel as a pointer.
int Authoring::Send(uint32_t message, uintptr_t p1, uintptr_t p2) {
  return dispatch_(reinterpret_cast<void*>(static_cast<uintptr_t>(context_)), message, p1, p2);
}

// The byte is widened without a sign, so a getter built on this answers 0 to 255 and never a
// negative number.
HRESULT Authoring::GetByte(uint8_t value, SHORT* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// --- settings record ---

STDMETHODIMP Authoring::get_VideoType(SHORT* pVal) { return GetByte(settings_.video_type, pVal); }
STDMETHODIMP Authoring::put_VideoType(SHORT value) {
  if (value != 0 && value != 2) return E_INVALIDARG;
  settings_.video_type = static_cast<uint8_t>(value);
  return S_OK;
}

STDMETHODIMP Authoring::get_AudioType(SHORT StreamIndex, SHORT* pVal) {
  // The index is tested before the out-pointer: a wrong stream with a null pointer gives
  // E_INVALIDARG, not E_POINTER.
  if (StreamIndex != 0) return E_INVALIDARG;
  return GetByte(settings_.audio_type, pVal);
}
STDMETHODIMP Authoring::put_AudioType(SHORT StreamIndex, SHORT value) {
  if (StreamIndex != 0) return E_INVALIDARG;
  if (value != 0 && value != 1 && value != 2 && value != 4 && value != 5) return E_INVALIDARG;
  settings_.audio_type = static_cast<uint8_t>(value);
  return S_OK;
}

STDMETHODIMP Authoring::get_StandardsRelaxed(SHORT* pVal) { return GetByte(settings_.standards_relaxed, pVal); }
STDMETHODIMP Authoring::put_StandardsRelaxed(SHORT value) {
  // Only the low byte is kept, so a put of -1 reads back as 255.
  settings_.standards_relaxed = static_cast<uint8_t>(value);
  return S_OK;
}

STDMETHODIMP Authoring::get_AspectRatio(SHORT* pVal) { return GetByte(settings_.aspect_ratio, pVal); }
STDMETHODIMP Authoring::put_AspectRatio(SHORT value) {
  if (value != 0 && value != 1) return E_INVALIDARG;
  settings_.aspect_ratio = static_cast<uint8_t>(value);
  return S_OK;
}

STDMETHODIMP Authoring::get_RegionsMask(SHORT* pVal) { return GetByte(settings_.regions_mask, pVal); }
STDMETHODIMP Authoring::put_RegionsMask(SHORT value) {
  settings_.regions_mask = static_cast<uint8_t>(value);
  return S_OK;
}

STDMETHODIMP Authoring::get_DeleteTempFiles(SHORT* pVal) { return GetByte(settings_.delete_temp_files, pVal); }
STDMETHODIMP Authoring::put_DeleteTempFiles(SHORT value) {
  settings_.delete_temp_files = static_cast<uint8_t>(value);
  return S_OK;
}

STDMETHODIMP Authoring::get_TempFolder(BSTR* pVal) { return com::ReturnString(temp_folder_, pVal); }
STDMETHODIMP Authoring::put_TempFolder(BSTR value) {
  std::string path = com::AnsiFromBstr(value);
  if (path.size() > sizeof temp_folder_ - 1) return E_INVALIDARG;
  // The buffer changes only once the folder has been prepared, so a failure keeps the previous
  // path. settings_.temp_folder already points at the buffer and needs no update.
  HRESULT hr = kiv::PreparePathForWrite(path, false);
  if (SUCCEEDED(hr)) memcpy(temp_folder_, path.c_str(), path.size() + 1);
  return hr;
}

STDMETHODIMP Authoring::get_OutputType(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = settings_.output_type;
  return S_OK;
}
STDMETHODIMP Authoring::put_OutputType(LONG value) {
  // The range is tested on the full LONG, before the cast to a byte could fold a large value into
  // a valid one. Burn relies on this to treat its default case as the writer.
  if (value < AW_OUTPUT_FOLDER || value > AW_OUTPUT_WRITER) return E_INVALIDARG;
  settings_.output_type = static_cast<uint8_t>(value);
  return S_OK;
}

STDMETHODIMP Authoring::get_CurrentTemplateIndex(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = template_index_;
  return S_OK;
}
STDMETHODIMP Authoring::put_CurrentTemplateIndex(LONG value) {
  // Stored without a check against the template count; the library receives it as it stands in
  // Burn and GetMenuPreview.
  template_index_ = value;
  return S_OK;
}

// --- library ---

STDMETHODIMP Authoring::OpenEngine(BSTR TemplatesPath) {
  // A second call succeeds at once and ignores its path; the folder given at the first successful
  // call stays in force.
  if (context_) return S_OK;
  if (!CopyPath(TemplatesPath, templates_folder_)) return E_INVALIDARG;
  dispatch_ = AuthwrightDispatcher();
  if (!dispatch_) return E_UNEXPECTED;
  uint32_t handle = 0;
  // The create message differs from the others: its first argument is the address that receives
  // the new handle, not a context. A handle still 0 afterwards means failure. The templates path
  // is passed from the member buffer, which lives as long as the object.
  dispatch_(&handle, AW_CREATE, reinterpret_cast<uintptr_t>(&authoring::AuthoringServiceLookup),
            reinterpret_cast<uintptr_t>(templates_folder_));
  if (!handle) return E_UNEXPECTED;
  context_ = handle;
  authoring::SetCurrent(this, &listener_);
  // output_ is filled by the library only when it reports a current writer, that is an index of 0
  // or more; otherwise the constructor's values stay.
  if (Send(AW_CURRENT_WRITER, 0, 0) >= 0) Send(AW_FILL_OUTPUT, reinterpret_cast<uintptr_t>(&output_), 0);
  return S_OK;
}

STDMETHODIMP Authoring::Init(LONG DiskType, LONG TvStandard, LONG) {
  if (!context_) return E_ACCESSDENIED;
  // Overwrites the regions mask and, for types 0 to 2, the video type that a client may have set
  // earlier, so such properties must be put after Init to last.
  settings_.regions_mask = DiskType == 0 ? 63 : 0;
  if (DiskType == 0 || DiskType == 1) {
    settings_.video_type = 2;
  } else if (DiskType == 2) {
    settings_.video_type = 0;
    settings_.disc_type_flag = 1;
  }
  Send(AW_RESET, 0, 0);
  // Kept for GetMenuPreview, which derives the bitmap's size from both values.
  disc_type_ = DiskType;
  tv_standard_ = TvStandard;
  return Send(AW_INIT, static_cast<uintptr_t>(DiskType), static_cast<uintptr_t>(TvStandard)) == 0 ? S_OK : E_FAIL;
}

STDMETHODIMP Authoring::get_WritersCount(LONG* pVal) {
  if (!context_) return E_ACCESSDENIED;
  if (!pVal) return E_POINTER;
  *pVal = Send(AW_WRITER_COUNT, 0, 0);
  return S_OK;
}

STDMETHODIMP Authoring::get_Writer(LONG Index, IDiskWriter** pVal) {
  if (!context_) return E_ACCESSDENIED;
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  IDiskWriter* writer = nullptr;
  HRESULT hr = com::CreateInstance<DiskWriter>(nullptr, IID_IDiskWriter, reinterpret_cast<void**>(&writer));
  if (FAILED(hr)) return hr;
  // The cast holds because CreateInstance has just made a DiskWriter. On failure the only
  // reference is released here and the client's pointer stays null; on success that reference
  // passes to the client.
  hr = static_cast<DiskWriter*>(writer)->Fill(dispatch_, context_, Index);
  if (FAILED(hr)) {
    writer->Release();
    return hr;
  }
  *pVal = writer;
  return S_OK;
}

STDMETHODIMP Authoring::get_CurrentWriter(LONG* pVal) {
  if (!context_) return E_ACCESSDENIED;
  if (!pVal) return E_POINTER;
  *pVal = Send(AW_CURRENT_WRITER, 0, 0);
  return S_OK;
}
STDMETHODIMP Authoring::put_CurrentWriter(LONG value) {
  if (!context_) return E_ACCESSDENIED;
  return Send(AW_SELECT_WRITER, static_cast<uintptr_t>(value), 0) == 0 ? S_OK : E_FAIL;
}

STDMETHODIMP Authoring::AddFile(BSTR Path, LONG, LONG) {
  if (!context_) return E_ACCESSDENIED;
  std::string path = com::AnsiFromBstr(Path);
  AwFileRecord record;
  memset(&record, 0, sizeof record);
  // The record borrows the text of a local string, so both are valid only while Send runs.
  record.path = path.c_str();
  record.one = 1;
  return Send(AW_ADD_FILE, reinterpret_cast<uintptr_t>(&record), 0) == 0 ? S_OK : E_FAIL;
}

STDMETHODIMP Authoring::Burn(LONG, LONG, LONG, LONG) {
  if (!context_) return E_ACCESSDENIED;
  authoring::ClearKeptProgress();
  switch (settings_.output_type) {
    case AW_OUTPUT_FOLDER:
      // The target is borrowed from image_name_, so the path must be put before Burn. The flag
      // given to PreparePathForWrite is the difference between a folder target (false) and an
      // image file (true).
      settings_.output_target = image_name_;
      kiv::PreparePathForWrite(image_name_, false);
      break;
    case AW_OUTPUT_IMAGE:
      settings_.output_target = image_name_;
      kiv::PreparePathForWrite(image_name_, true);
      break;
    default:
      settings_.output_target = kWriterTarget;
      break;
  }
  // The output record goes to the library before authoring starts; speeds, labels and the
  // test-write flag take effect here, not when they are put. A refusal stops before AW_AUTHOR.
  // AW_RESET is sent only after authoring has succeeded.
  if (Send(AW_SET_OUTPUT, reinterpret_cast<uintptr_t>(&output_), 0) != 0) return E_FAIL;
  if (Send(AW_AUTHOR, reinterpret_cast<uintptr_t>(&settings_), static_cast<uintptr_t>(template_index_)) != 0)
    return E_FAIL;
  Send(AW_RESET, 0, 0);
  return S_OK;
}

STDMETHODIMP Authoring::get_TemplatesCount(LONG* pVal) {
  if (!context_) return E_ACCESSDENIED;
  if (!pVal) return E_POINTER;
  *pVal = Send(AW_TEMPLATE_COUNT, 0, 0);
  return S_OK;
}

STDMETHODIMP Authoring::get_TemplateName(LONG lIndex, BSTR* pVal) {
  if (!context_) return E_ACCESSDENIED;
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  AwNameRecord record;
  memset(&record, 0, sizeof record);
  if (Send(AW_TEMPLATE_NAME, reinterpret_cast<uintptr_t>(&record), static_cast<uintptr_t>(lIndex)) != 0)
    return E_FAIL;
  // A record left without a name gives an empty string rather than an error.
  return com::ReturnString(record.name ? record.name : "", pVal);
}

STDMETHODIMP Authoring::ResetFileSet() {
  if (!context_) return E_ACCESSDENIED;
  Send(AW_CLEAR_FILES, 0, 0);
  return S_OK;
}

STDMETHODIMP Authoring::Make(BSTR Path, LONG Mode) {
  if (!context_) return E_ACCESSDENIED;
  authoring::ClearKeptProgress();
  std::string path = com::AnsiFromBstr(Path);
  // path must outlive the call, since the library is handed its raw characters.
  if (Send(AW_BUILD, reinterpret_cast<uintptr_t>(path.c_str()), static_cast<uintptr_t>(Mode)) != 0) return E_FAIL;
  Send(AW_RESET, 0, 0);
  return S_OK;
}

STDMETHODIMP Authoring::GetMenuPreview(LONG** pBitmapBuffer) {
  if (!context_) return E_ACCESSDENIED;
  if (!pBitmapBuffer) return E_POINTER;
  const bool pal = tv_standard_ == 1;
  LONG width, height;
  switch (disc_type_) {
    case 0: width = 704, height = pal ? 576 : 480; break;
    case 1: width = 480, height = pal ? 576 : 480; break;
    case 2: width = 352, height = pal ? 288 : 240; break;
    default: return E_UNEXPECTED;
  }
  const DWORD image_size = static_cast<DWORD>(width) * height * 4;
  // 54 is the 14-byte file header plus the 40-byte info header. For disc type 0 in PAL the pixels
  // take 704 * 576 * 4 = 1622016 bytes, so the block has 1622070. Rows of 4-byte pixels need no
  // padding.
  const DWORD total = 54 + image_size;
  auto* block = static_cast<uint8_t*>(CoTaskMemAlloc(total));
  if (!block) return E_FAIL;
  memset(block, 0, total);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfSize = total;
  file.bfOffBits = 54;
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // positive: rows bottom-up
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  info.biSizeImage = image_size;
  // The headers are built as locals and copied in, because the info header starts at offset 14,
  // which is not aligned for its 4-byte fields.
  memcpy(block, &file, sizeof file);
  memcpy(block + sizeof file, &info, sizeof info);
  AwMenuPreviewRecord record;
  memset(&record, 0, sizeof record);
  record.width = width;
  record.height = height;
  record.pixel_format = AW_PIXELS_BGRA;
  // In a bottom-up bitmap the top row is stored last, so drawing starts there and steps backwards.
  // For 704 x 576 the top row is at 54 + 575 * 2816 = 1619254 and the pitch is -2816.
  record.top_row = block + 54 + static_cast<size_t>(height - 1) * width * 4;
  record.pitch = -4 * width;
  Send(AW_DRAW_MENU, reinterpret_cast<uintptr_t>(&record), static_cast<uintptr_t>(template_index_));
  *pBitmapBuffer = reinterpret_cast<LONG*>(block);
  return S_OK;
}

// --- IBurnSession ---

STDMETHODIMP Authoring::get_TestWrite(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = output_.test_write;
  return S_OK;
}
STDMETHODIMP Authoring::put_TestWrite(LONG value) {
  output_.test_write = static_cast<uint8_t>(value);
  return S_OK;
}

// The unsupported properties still check the out-pointer first: null gives E_POINTER, anything
// else E_NOTIMPL with the target left unwritten.
STDMETHODIMP Authoring::get_WriteProtection(LONG* pVal) { return pVal ? E_NOTIMPL : E_POINTER; }
STDMETHODIMP Authoring::put_WriteProtection(LONG) { return E_NOTIMPL; }
STDMETHODIMP Authoring::get_VolumePublisher(BSTR* pVal) { return pVal ? E_NOTIMPL : E_POINTER; }
STDMETHODIMP Authoring::put_VolumePublisher(BSTR) { return E_NOTIMPL; }
STDMETHODIMP Authoring::get_VolumeCopyright(BSTR* pVal) { return pVal ? E_NOTIMPL : E_POINTER; }
STDMETHODIMP Authoring::put_VolumeCopyright(BSTR) { return E_NOTIMPL; }

STDMETHODIMP Authoring::get_VolumeName(BSTR* pVal) { return com::ReturnString(volume_name_, pVal); }
STDMETHODIMP Authoring::put_VolumeName(BSTR value) {
  CopyLabel(value, volume_name_);
  return S_OK;
}

STDMETHODIMP Authoring::get_ImageName(BSTR* pVal) { return com::ReturnString(image_name_, pVal); }
STDMETHODIMP Authoring::put_ImageName(BSTR value) { return CopyPath(value, image_name_) ? S_OK : E_INVALIDARG; }

// Picks write and rewrite speeds separately, since a writer reports a set for each. Without a
// current writer, or when its data cannot be read, the request is stored unchanged in both. The
// choice fits the writer current at this call; a later put_CurrentWriter does not repeat it, so
// select the writer first.
HRESULT Authoring::PutSpeeds(LONG value, uint32_t upper, uint32_t lower, uint32_t* write, uint32_t* rewrite) {
  if (!context_) return E_ACCESSDENIED;
  const uint32_t requested = static_cast<uint32_t>(value);
  AwWriterInfo info;
  memset(&info, 0, sizeof info);
  const int index = Send(AW_CURRENT_WRITER, 0, 0);
  if (index >= 0 && Send(AW_WRITER_INFO, reinterpret_cast<uintptr_t>(&info), static_cast<uintptr_t>(index)) == 0) {
    *write = authoring::ChooseSpeed(requested, info.write_speeds, upper, lower);
    *rewrite = authoring::ChooseSpeed(requested, info.rewrite_speeds, upper, lower);
  } else {
    *write = *rewrite = requested;
  }
  return S_OK;
}

STDMETHODIMP Authoring::put_SpeedCd(LONG value) {
  return PutSpeeds(value, kCdUpper, kCdLower, &output_.cd_write_speed, &output_.cd_rewrite_speed);
}
STDMETHODIMP Authoring::put_SpeedDvd(LONG value) {
  return PutSpeeds(value, kDvdUpper, kDvdLower, &output_.dvd_write_speed, &output_.dvd_rewrite_speed);
}
STDMETHODIMP Authoring::get_SpeedCd(LONG* pVal) {
  if (!context_) return E_ACCESSDENIED;
  if (!pVal) return E_POINTER;
  *pVal = static_cast<LONG>(output_.cd_write_speed | output_.cd_rewrite_speed);
  return S_OK;
}
STDMETHODIMP Authoring::get_SpeedDvd(LONG* pVal) {
  if (!context_) return E_ACCESSDENIED;
  if (!pVal) return E_POINTER;
  *pVal = static_cast<LONG>(output_.dvd_write_speed | output_.dvd_rewrite_speed);
  return S_OK;
}

// --- DiskWriter ---

DiskWriter::DiskWriter(IUnknown* outer) : ObjectBase(outer) { memset(&info_, 0, sizeof info_); }

HRESULT DiskWriter::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IDiskWriter>(this),
      com::EntryAs<IDispatch, IDiskWriter>(this),
  });
}

HRESULT DiskWriter::Fill(AwDispatch_fn dispatch, uint32_t context, LONG index) {
  if (index < 0) return E_INVALIDARG;
  index_ = index;
  context_ = context;
  AwWriterInfo info;
  memset(&info, 0, sizeof info);
  if (!dispatch || dispatch(reinterpret_cast<void*>(static_cast<uintptr_t>(context)), AW_WRITER_INFO,
                            reinterpret_cast<uintptr_t>(&info), static_cast<uintptr_t>(index)) != 0)
    return E_FAIL;
  // Forces a terminator, so get_Name can read the field as a string whatever the library wrote.
  // The member is replaced only after success; a failed Fill leaves info_ as it was.
  info.name[sizeof info.name - 1] = 0;
  info_ = info;
  return S_OK;
}

STDMETHODIMP DiskWriter::get_Name(BSTR* pVal) { return com::ReturnString(info_.name, pVal); }
STDMETHODIMP DiskWriter::get_Flags(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<LONG>(info_.flags);
  return S_OK;
}
STDMETHODIMP DiskWriter::get_WriteSpeeds(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<LONG>(info_.write_speeds);
  return S_OK;
}
STDMETHODIMP DiskWriter::get_ReWriteSpeeds(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<LONG>(info_.rewrite_speeds);
  return S_OK;
}

}  // namespace kiv::engine
