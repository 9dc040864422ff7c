/*
 * Cuts an MPEG file by walking the source's frames in order and passing the kept ones to a video
 * encoder and, when there is sound, an audio encoder. Each encoder writes into a pipe, and the
 * multiplexer reads the pipes and writes the output stream. CutOut2 runs the whole sequence: Open
 * builds the chain, the loop feeds it, Finish drains and releases it, and RemoveOutput deletes the
 * files of a failed cut. Library messages carry no cutter, so they go through the shared
 * g_current, which is guarded by g_lock.
 */
#include "sdk_cutter.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "cutter_libraries.h"
#include "file_bufstream.h"
#include "plexcodec_api.h"

namespace kiv {

CutterLibraries::~CutterLibraries() {
  // Null handles are skipped, which is how entries given to UseLibraries leave their modules
  // loaded.
  for (HMODULE m : {parsewell, rateshift, audcodec, plexcodec})
    if (m) FreeLibrary(m);
}

namespace {

constexpr HRESULT kAbort = HRESULT(0x80004004L);  // E_ABORT
constexpr uint32_t kVideoPipeSize = 0x200000, kAudioPipeSize = 0x100000, kPipeMargin = 0x1001;
constexpr uint32_t kOutputBuffer = 0x40000;

// The lock of all cutters and the cutter whose cut started last; the lock
// lives as long as the engine library is loaded.
struct SharedLock {
  CRITICAL_SECTION cs;
  SharedLock() { InitializeCriticalSection(&cs); }
  ~SharedLock() { DeleteCriticalSection(&cs); }
};
SharedLock g_lock;
EngineObject* g_current = nullptr;

// A critical section may be entered again by the thread that owns it, so a library message raised
// while this thread already holds the lock does not block. Other threads wait until the owner
// leaves.
struct Locked {
  Locked() { EnterCriticalSection(&g_lock.cs); }
  ~Locked() { LeaveCriticalSection(&g_lock.cs); }
};

enum class Kind { kError, kWarning, kInfo };

// Holding the lock for the whole report keeps g_current valid: the cutter's destructor needs the
// same lock to clear it. A message that comes while no cutter is current is dropped.
void Report(Kind kind, const char* format, va_list args) {
  Locked hold;
  if (!g_current || !format) return;
  char text[1024];
  // vsnprintf returns the length the full text would have had, so n is clamped to leave room for
  // the newline and the terminator. A message of 3000 characters gives n = 1022; the newline goes
  // to text[1022] and the zero to text[1023].
  int n = vsnprintf(text, sizeof text - 1, format, args);
  if (n < 0) n = 0;
  if (n > int(sizeof text) - 2) n = int(sizeof text) - 2;
  text[n] = '\n';
  text[n + 1] = '\0';
  switch (kind) {
    case Kind::kError: g_current->Error(E_FAIL, text); break;
    case Kind::kWarning: g_current->Warning(text); break;
    case Kind::kInfo: g_current->Info(text); break;
  }
}

void __cdecl ErrPrintf(const char* format, ...) {
  va_list a;
  va_start(a, format);
  Report(Kind::kError, format, a);
  va_end(a);
}
void __cdecl WrnPrintf(const char* format, ...) {
  va_list a;
  va_start(a, format);
  Report(Kind::kWarning, format, a);
  va_end(a);
}
void __cdecl InfPrintf(const char* format, ...) {
  va_list a;
  va_start(a, format);
  Report(Kind::kInfo, format, a);
  va_end(a);
}
// Progress text is discarded, but the libraries still get a callable function; the listener's
// progress comes from the frame loop in CutOut2.
void __cdecl PrgPrintf(int, const char*, ...) {}
// Handed out as a pair with Free, so that blocks the libraries allocate and release through the
// callback stay on this module's heap.
void* __cdecl Malloc(size_t size) { return malloc(size); }
void __cdecl Free(void* block) { free(block); }

std::string ProgramFolder() {
  HMODULE self = nullptr;
  // Looks up the module that contains this very function, which need not be the executable. The
  // reference count is left unchanged, so the handle must not be freed.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ProgramFolder), &self);
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(self, path, sizeof path);
  // A length equal to the buffer size means the path was truncated, and no folder is derived from
  // it.
  if (n == 0 || n >= sizeof path) return std::string();
  std::string folder(path, n);
  const size_t slash = folder.find_last_of("\\/");
  // The trailing slash is kept because LoadLibraries appends the bare file name:
  // "C:\App\engine.dll" gives "C:\App\".
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// Looks the entry up by ordinal. A missing module or entry leaves the pointer null, which
// LoadLibraries tests afterwards.
template <class F>
void Bind(HMODULE m, int ordinal, F* f) {
  *f = m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(ordinal)))) : nullptr;
}

// True when both paths name one existing file (by volume and file index,
// whatever the spelling).
bool SameFile(const std::string& a, const std::string& b) {
  // Asks for no read or write access and shares everything, so the source can be examined while
  // the parser has it open.
  const auto open = [](const std::string& p) {
    return CreateFileA(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  };
  HANDLE ha = open(a);
  // A file that cannot be opened counts as different. This is the usual case for a destination
  // that does not exist yet.
  if (ha == INVALID_HANDLE_VALUE) return false;
  HANDLE hb = open(b);
  bool same = false;
  if (hb != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    if (GetFileInformationByHandle(ha, &ia) && GetFileInformationByHandle(hb, &ib))
      same = ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
             ia.nFileIndexLow == ib.nFileIndexLow;
    CloseHandle(hb);
  }
  CloseHandle(ha);
  return same;
}

// Copies bytes instead of casting the pointer, because offsets such as 14 and 869 are not aligned
// for a 32-bit value.
void Put32(void* block, size_t offset, int32_t value) { memcpy(static_cast<uint8_t*>(block) + offset, &value, 4); }
void PutDouble(void* block, size_t offset, double value) {
  memcpy(static_cast<uint8_t*>(block) + offset, &value, 8);
}
int32_t Get32(const void* block, size_t offset) {
  int32_t v;
  memcpy(&v, static_cast<const uint8_t*>(block) + offset, 4);
  return v;
}

// A library's status as the kind of an error report: small codes would
// read as an information (0) or a warning (1).
HRESULT AsFailure(int32_t status) { return FAILED(status) ? HRESULT(status) : E_FAIL; }

}  // namespace

// Gives the libraries the address of a service they ask for by name, or null for a name not listed
// here. Every instance gets the same functions, so the message functions cannot tell which cutter
// is meant and rely on g_current.
void* SdkCutter::ResourceCallback(const char* name) {
  Locked hold;
  if (!name) return nullptr;
  if (!strcmp(name, "malloc")) return reinterpret_cast<void*>(&Malloc);
  if (!strcmp(name, "free")) return reinterpret_cast<void*>(&Free);
  if (!strcmp(name, "err_printf")) return reinterpret_cast<void*>(&ErrPrintf);
  if (!strcmp(name, "prg_printf")) return reinterpret_cast<void*>(&PrgPrintf);
  if (!strcmp(name, "wrn_printf")) return reinterpret_cast<void*>(&WrnPrintf);
  if (!strcmp(name, "inf_printf")) return reinterpret_cast<void*>(&InfPrintf);
  return nullptr;
}

SdkCutter::SdkCutter() {
  // The zeroed block lets CutOut2 read a frame count of 0 when the first Open fails before it
  // reaches the source.
  memset(&source_, 0, sizeof source_);
  memset(&video_, 0, sizeof video_);
  memset(&audio_, 0, sizeof audio_);
  memset(mux_settings_, 0, sizeof mux_settings_);
  memset(video_stream_, 0, sizeof video_stream_);
  memset(audio_stream_, 0, sizeof audio_stream_);
  // The stream kinds are set once here; Open hands the two blocks to the multiplexer without
  // filling them again.
  Put32(video_stream_, 14, PLEX_STREAM_VIDEO);
  Put32(audio_stream_, 14, PLEX_STREAM_AUDIO);
}

SdkCutter::~SdkCutter() {
  // Comes first because releasing the instances calls into the libraries that deleting libs_
  // unloads. Messages raised on the way can still be reported, as g_current is cleared only
  // afterwards.
  Close();
  {
    Locked hold;
    if (g_current == this) g_current = nullptr;
  }
  delete libs_;
}

// Copies the entries and marks them complete without testing them, so the caller has to supply
// each one the cutter will call. LoadLibraries then finds libs_ set and loads nothing.
void SdkCutter::UseLibraries(const CutterLibraries& entries) {
  delete libs_;
  libs_ = new CutterLibraries(entries);
  libs_->parsewell = libs_->rateshift = libs_->audcodec = libs_->plexcodec = nullptr;  // not ours to free
  libs_->complete = true;
}

bool SdkCutter::LoadLibraries() {
  // Loading is tried once per cutter and the outcome kept, so a library that was missing the first
  // time is not looked for again.
  if (libs_) return libs_->complete;
  libs_ = new (std::nothrow) CutterLibraries();
  if (!libs_) return false;
  const std::string folder = ProgramFolder();
  CutterLibraries& l = *libs_;
  l.parsewell = LoadLibraryA((folder + "Parsewell.dll").c_str());
  l.rateshift = LoadLibraryA((folder + "Rateshift.dll").c_str());
  l.audcodec = LoadLibraryA((folder + "Audcodec.dll").c_str());
  l.plexcodec = LoadLibraryA((folder + "Plexcodec.dll").c_str());
  Bind(l.parsewell, PARSEWELL_INIT, &l.pw_init);
  Bind(l.parsewell, PARSEWELL_OPEN, &l.pw_open);
  Bind(l.parsewell, PARSEWELL_CLOSE, &l.pw_close);
  Bind(l.parsewell, PARSEWELL_SELECT_AUDIO, &l.pw_select_audio);
  Bind(l.parsewell, PARSEWELL_AUDIO_READ_RANGE, &l.pw_read_range);
  Bind(l.rateshift, 20, &l.rs_defaults);
  Bind(l.rateshift, 22, &l.rs_complete);
  Bind(l.rateshift, 18, &l.rs_create);
  Bind(l.rateshift, 19, &l.rs_output_attach);
  Bind(l.rateshift, 16, &l.rs_input_attach);
  Bind(l.rateshift, 25, &l.rs_video_put);
  Bind(l.rateshift, 9, &l.rs_finish);
  Bind(l.rateshift, 17, &l.rs_detach);
  Bind(l.rateshift, 6, &l.rs_free);
  Bind(l.audcodec, AUDCODEC_ORD_DEFAULTS, &l.ac_defaults);
  Bind(l.audcodec, AUDCODEC_ORD_CHECK, &l.ac_check);
  Bind(l.audcodec, AUDCODEC_ORD_CREATE, &l.ac_create);
  Bind(l.audcodec, AUDCODEC_ORD_START, &l.ac_start);
  Bind(l.audcodec, AUDCODEC_ORD_PUT, &l.ac_put);
  Bind(l.audcodec, AUDCODEC_ORD_FINISH, &l.ac_finish);
  Bind(l.audcodec, AUDCODEC_ORD_FREE, &l.ac_free);
  Bind(l.plexcodec, PLEXCODEC_DEFAULTS, &l.px_defaults);
  Bind(l.plexcodec, PLEXCODEC_CREATE, &l.px_create);
  Bind(l.plexcodec, PLEXCODEC_START, &l.px_start);
  Bind(l.plexcodec, PLEXCODEC_ADD_STREAM, &l.px_add_stream);
  Bind(l.plexcodec, PLEXCODEC_FINISH, &l.px_finish);
  Bind(l.plexcodec, PLEXCODEC_FREE, &l.px_free);
  // The groups are judged separately because checking a file and selecting audio need the parser
  // alone, while a cut needs all four. CheckFileValid and SelectAudio therefore test pw_open and
  // not complete.
  const bool parser = l.pw_init && l.pw_open && l.pw_close && l.pw_select_audio && l.pw_read_range;
  const bool video = l.rs_defaults && l.rs_complete && l.rs_create && l.rs_output_attach && l.rs_input_attach &&
                     l.rs_video_put && l.rs_finish && l.rs_detach && l.rs_free;
  const bool audio = l.ac_defaults && l.ac_check && l.ac_create && l.ac_start && l.ac_put && l.ac_finish && l.ac_free;
  const bool mux = l.px_defaults && l.px_create && l.px_start && l.px_add_stream && l.px_finish && l.px_free;
  // A parser without every entry cannot even check files.
  if (!parser) l.pw_open = nullptr;
  l.complete = parser && video && audio && mux;
  return l.complete;
}

HRESULT SdkCutter::CheckFileValid(const std::string& path) {
  // The result is ignored on purpose: a missing encoder or multiplexer does not prevent a check.
  LoadLibraries();
  if (!libs_ || !libs_->pw_open) return E_FAIL;
  // A block of its own keeps the check away from source_, which may belong to an open cut.
  std::unique_ptr<ParsewellBlock> block(new (std::nothrow) ParsewellBlock());
  if (!block) return E_FAIL;
  memset(block.get(), 0, sizeof *block);
  libs_->pw_init(block.get());
  block->mode = 1;
  block->path = path.c_str();
  const int32_t r = libs_->pw_open(block.get());
  // Closed after a failed open as well, just as Finish does for source_.
  libs_->pw_close(block.get());
  return r == 0 ? S_OK : E_FAIL;
}

// Works on source_, the block that Open clears and fills.
HRESULT SdkCutter::SelectAudio(int32_t value) {
  LoadLibraries();
  if (!libs_ || !libs_->pw_open) return E_FAIL;
  return libs_->pw_select_audio(&source_, value) != 0 ? E_FAIL : S_OK;
}

// Builds the chain from the source to the multiplexer and stops at the first failure, leaving what
// was made so far for Finish to release. The handles are overwritten without a check, so an
// earlier Open must have been closed first.
HRESULT SdkCutter::Open(const std::string& source, const std::string& destination) {
  // Stays empty until the output stream is open, so a failure before that point makes RemoveOutput
  // delete nothing and an existing destination survives.
  output_files_.clear();
  destination_ = destination;
  if (!LoadLibraries()) {
    Error(E_FAIL, "The cutting libraries cannot be loaded from the program folder");
    return E_FAIL;
  }
  const CutterLibraries& l = *libs_;

  // 1. The source.
  memset(&source_, 0, sizeof source_);
  l.pw_init(&source_);
  source_.mode = 0;
  // Points into the caller's string, which therefore has to outlive the open source. In CutOut2 it
  // does, since Finish runs before the return.
  source_.path = source.c_str();
  last_result_ = l.pw_open(&source_);
  // Set before the result is looked at, so that Finish also closes a source whose opening failed.
  source_open_ = true;
  if (last_result_ != 0) {
    Error(E_FAIL, "Cannot read the MPEG file " + source);
    return E_FAIL;
  }
  const double f = source_.frame_rate;
  // Written as a negation so that a NaN is refused along with zero and negative rates.
  if (!(f > 0)) {
    Error(E_FAIL, "The MPEG file " + source + " has no frame rate");
    return E_FAIL;
  }
  // Writing the destination would destroy the source while it is read.
  if (SameFile(source, destination)) {
    Error(E_FAIL, "The destination is the source file itself: " + destination);
    return E_FAIL;
  }

  // 2, 3. MPEG type and video mode.
  mpeg_type_ = source_.mpeg_type;
  // A source typed PW_TYPE_MPEG2 whose mpeg2 field is 0 is handled as PW_TYPE_VCD. The corrected
  // type selects the defaults for video, audio and multiplexer alike.
  if (mpeg_type_ == PW_TYPE_MPEG2 && source_.mpeg2 == 0) mpeg_type_ = PW_TYPE_VCD;
  // Either condition is enough: 576 lines at 25 frames per second give 1, 480 lines at 25 also
  // give 1, and 480 lines at 29.97 give 0.
  video_mode_ = (source_.height > 480 || f <= 29.0) ? 1 : 0;

  // 4, 5. Video settings and instance.
  l.rs_defaults(&video_, mpeg_type_, video_mode_);
  const uint8_t* src = reinterpret_cast<const uint8_t*>(&source_);
  Put32(&video_, 869, Get32(src, 0x2C));
  Put32(&video_, 873, Get32(src, 0x30));
  Put32(&video_, 12, Get32(src, 0x16C));
  Put32(&video_, 16, Get32(src, 0x168));
  Put32(&video_, 52, Get32(src, 0x178));
  Put32(&video_, 84, Get32(src, 0x180));
  PutDouble(&video_, 56, source_.display_frame_rate);
  PutDouble(&video_, 64, source_.bit_rate);
  Put32(&video_, 112, Get32(src, 0x18C));
  Put32(&video_, 508, Get32(src, 0x20C));
  Put32(&video_, 440, Get32(src, 0x1F4));
  Put32(&video_, 436, Get32(src, 0x1EC));
  for (size_t off : {444u, 448u, 452u}) Put32(&video_, off, Get32(src, 0x1F8));
  // The two fields written from this are always opposites: 0xFFFF in the source stores 1 at 544
  // and 0 at 88, and any other value stores 0 and 1.
  const bool vbr = Get32(src, 0x1C8) == 0xFFFF;
  Put32(&video_, 544, vbr ? 1 : 0);
  Put32(&video_, 88, vbr ? 0 : 1);
  l.rs_complete(&video_, 0, 0x1F, 0);
  video_handle_ = l.rs_create(&SdkCutter::ResourceCallback, &video_, 0, -1, 0, 0);
  if (!video_handle_) return E_FAIL;

  // 6. Video pipe.
  video_pipe_ = open_pipe_bufstream(kVideoPipeSize, kPipeMargin);
  if (!video_pipe_) {
    Error(E_OUTOFMEMORY, "Not enough memory for the video pipe");
    return E_FAIL;
  }
  // The encoder gets the writing end of the pipe; the multiplexer gets the reading end further
  // down.
  last_result_ = l.rs_output_attach(video_handle_, &video_pipe_->writer, 0, 0);
  if (last_result_ != 0) return E_FAIL;

  // 7. Audio.
  const bool has_audio = source_.has_audio != 0;
  if (has_audio) {
    audio_pipe_ = open_pipe_bufstream(kAudioPipeSize, kPipeMargin);
    if (!audio_pipe_) {
      Error(E_OUTOFMEMORY, "Not enough memory for the audio pipe");
      return E_FAIL;
    }
    l.ac_defaults(&audio_, mpeg_type_);
    Put32(&audio_, 0, Get32(src, 0x9C));
    Put32(&audio_, 4, Get32(src, 0x98));
    Put32(&audio_, 12, Get32(src, 0xCC4));
    Put32(&audio_, 16, Get32(src, 0xCE0));
    Put32(&audio_, 20, Get32(src, 0xCD0));
    // SVCD and DVD force this field to 1; the other types keep the source's value.
    Put32(&audio_, 24, (mpeg_type_ == PW_TYPE_SVCD || mpeg_type_ == PW_TYPE_DVD) ? 1 : Get32(src, 0xCC0));
    const int32_t rate = source_.audio_rate;
    last_result_ = l.ac_check(&SdkCutter::ResourceCallback, &audio_, mpeg_type_, rate, 0, 0);
    if (last_result_ != 0) return E_FAIL;
    audio_encoder_ = l.ac_create(&SdkCutter::ResourceCallback, &audio_, 0, -1, rate);
    if (!audio_encoder_) return E_FAIL;
    last_result_ = l.ac_start(static_cast<AudEncoder*>(audio_encoder_), &audio_pipe_->writer);
    if (last_result_ != 0) return E_FAIL;
    // The byte factor must be positive because buffer sizes and byte counts are multiplied by it.
    if (!clock_.Set(source_.audio_factor, rate, f, source_.audio_halving != 0) || source_.audio_byte_factor <= 0) {
      Error(E_FAIL, "The audio of " + source + " cannot be cut");
      return E_FAIL;
    }
    audio_bytes_ = source_.audio_byte_factor;
    // The buffer holds the longest frame the clock can ask for: 1920 samples of 4 bytes would need
    // 7680 bytes. Multiplying in 64 bits and capping below 0x10000000 keeps the size within the
    // int32_t stored later.
    const int64_t size = int64_t(clock_.MaxPerFrame()) * audio_bytes_;
    audio_buffer_ = size > 0 && size < 0x10000000 ? static_cast<uint8_t*>(malloc(size_t(size))) : nullptr;
    if (!audio_buffer_) {
      Error(E_OUTOFMEMORY, "Not enough memory for the audio buffer");
      return E_FAIL;
    }
    audio_buffer_size_ = int32_t(size);
  }

  // 8. The output; from here on the destination holds our bytes.
  output_ = open_file_bufstream(destination.c_str(), kOutputBuffer, &ErrPrintf);
  if (!output_) return E_FAIL;
  // Recorded at once, so that a failure in the steps below already removes the new file.
  output_files_.push_back(destination);

  // 9-11. The multiplexer.
  memset(mux_settings_, 0, sizeof mux_settings_);
  l.px_defaults(reinterpret_cast<PlexSettings*>(mux_settings_), mpeg_type_);
  multiplexer_ = l.px_create(&SdkCutter::ResourceCallback, reinterpret_cast<PlexSettings*>(mux_settings_));
  if (!multiplexer_) return E_FAIL;
  uint8_t options[PLEX_OPTIONS_SIZE] = {};
  // The bit 0x20000 is added only when an audio stream will follow the video stream.
  Put32(options, 0, has_audio ? 0x30000 : 0x10000);
  last_result_ = l.px_start(multiplexer_, options, output_);
  if (last_result_ != 0) return E_FAIL;
  last_result_ = l.px_add_stream(multiplexer_, video_stream_, &video_pipe_->reader);
  if (last_result_ != 0) return E_FAIL;
  if (has_audio) {
    last_result_ = l.px_add_stream(multiplexer_, audio_stream_, &audio_pipe_->reader);
    if (last_result_ != 0) return E_FAIL;
  }

  // 12. The source for the video.
  const uint32_t r = l.rs_input_attach(video_handle_, &source_);
  last_result_ = int32_t(r);
  // Unlike the other calls, a nonzero result is not a failure in itself; only the bit 0x100 is. A
  // result of 0x101 fails and 0x001 passes, and last_result_ keeps the whole value either way.
  if (r & 0x100) {
    char text[64];
    snprintf(text, sizeof text, "srWrapperInputAttach failed with code [%08x]", r);
    Error(E_FAIL, text);
    return E_FAIL;
  }
  return S_OK;
}

// Ends the chain in the direction the data flows: the encoders finish into their pipes, then the
// multiplexer into the output, and only then is the output closed. A failed step is remembered but
// does not stop the rest, so everything gets released. Released handles are cleared, so a later
// call skips them, and a partly built chain is handled the same way.
bool SdkCutter::Finish() {
  bool ok = true;
  if (!libs_) return ok;
  const CutterLibraries& l = *libs_;
  if (video_handle_ && l.rs_finish(video_handle_, 0) != 0) ok = false;
  if (audio_encoder_) {
    if (l.ac_finish(static_cast<AudEncoder*>(audio_encoder_), 0) != 0) ok = false;
    l.ac_free(static_cast<AudEncoder*>(audio_encoder_));
    audio_encoder_ = nullptr;
  }
  if (multiplexer_) {
    if (l.px_finish(multiplexer_, 0) != 0) ok = false;
    l.px_free(multiplexer_);
    multiplexer_ = nullptr;
  }
  if (output_) {
    // The follow-on files the stream went on to, for a removal.
    uint32_t files = 0;
    // Asked before the stream is closed, since the stream itself supplies the count. With a count
    // of 2 the loop adds two names, each formed from the one before it, while at carries the
    // position from call to call.
    output_->aux_info(output_, 0, AUX_GET_FILE_NUMBER, &files, 4);
    char name[kNameChars];
    std::string current = destination_;
    int32_t at = -1;
    for (uint32_t i = 0; i < files && current.size() < kNameChars; ++i) {
      at = next_follow_on_name(current.c_str(), at, name);
      if (at < 0) break;
      current = name;
      output_files_.push_back(current);
    }
    // A failure on closing also makes the cut count as incomplete.
    if (!close_file_bufstream(&output_)) ok = false;
  }
  // The video instance was finished above but is freed only here. It still refers to source_ and
  // to the pipe's writer, so it has to go before both.
  if (video_handle_) {
    l.rs_detach(video_handle_);
    l.rs_free(video_handle_);
    video_handle_ = nullptr;
  }
  if (source_open_) {
    l.pw_close(&source_);
    source_open_ = false;
  }
  close_pipe_bufstream(video_pipe_);
  video_pipe_ = nullptr;
  close_pipe_bufstream(audio_pipe_);
  audio_pipe_ = nullptr;
  free(audio_buffer_);
  audio_buffer_ = nullptr;
  audio_buffer_size_ = 0;
  return ok;
}

HRESULT SdkCutter::Close() {
  // The outcome is dropped here; CutOut2 calls Finish directly because it needs it.
  Finish();
  return S_OK;
}

// Has to run after Finish, which closes the stream and adds the names of the follow-on files.
void SdkCutter::RemoveOutput() {
  for (const std::string& f : output_files_) DeleteFileA(f.c_str());
  output_files_.clear();
}

HRESULT SdkCutter::CutOut2(const std::string& source, const std::string& destination, engine::CutRangeList* list) {
  {
    Locked hold;
    g_current = this;
  }
  if (!list) return E_POINTER;
  if (list->IsEmpty()) return E_INVALIDARG;
  // The plan is built before Open, so running out of memory here touches no file.
  cutter::CutPlan plan;
  if (!plan.Build(*list)) {
    Error(E_OUTOFMEMORY, "Not enough memory for the cut list");
    return E_OUTOFMEMORY;
  }

  HRESULT result = Open(source, destination);
  // Taken before Finish closes the source, because the last progress report still needs it. A
  // negative count becomes 0, and the loop then does nothing.
  const LONG frames = source_.frame_count > 0 ? source_.frame_count : 0;
  if (SUCCEEDED(result)) {
    OnProgress(0, frames, 0, this);
    const CutterLibraries& l = *libs_;
    const bool has_audio = source_.has_audio != 0;
    for (LONG n = 0; n < frames; ++n) {
      // Counted over source frames and tested before the plan is consulted, so progress and
      // cancelling keep working through long stretches that are left out.
      if (n % 100 == 0) {
        HRESULT answer;
        {
          // The listener runs with the shared lock held, so it must not wait for another thread
          // that needs this lock, such as one reporting a library message.
          Locked hold;
          answer = OnProgress(0, frames, n, this);
        }
        if (FAILED(answer)) {
          Info("Conversion process interrupted by user");
          result = kAbort;
          break;
        }
      }
      if (!plan.Keeps(n)) continue;
      if (has_audio) {
        // The count is the distance between two frame starts, not a fixed number per frame, so
        // rounding does not add up. If frame 1 starts at sample 1471 and frame 2 at 2943, frame 1
        // gets 1472 samples.
        const int64_t start = clock_.Start(n);
        const int32_t count = int32_t(clock_.Start(n + 1) - start);
        const int32_t got = l.pw_read_range(&source_, reinterpret_cast<int16_t*>(audio_buffer_), int32_t(start), count);
        if (got < 0) {
          last_result_ = got;
          result = E_FAIL;
          break;
        }
        // Past the end of the source's audio the frame gets silence, so
        // that picture and sound stay together.
        const int32_t bytes = count * audio_bytes_;
        // If 1000 of 1920 samples arrive at 4 bytes each, the 3680 bytes from offset 4000 on are
        // zeroed and the encoder still gets all 7680.
        if (got < count) memset(audio_buffer_ + got * audio_bytes_, 0, size_t(bytes - got * audio_bytes_));
        last_result_ = l.ac_put(static_cast<AudEncoder*>(audio_encoder_), audio_buffer_, bytes);
        if (last_result_ != 0) {
          Error(AsFailure(last_result_), "mpegOutAudioPutBytes error");
          result = E_FAIL;
          break;
        }
        // Gives up the rest of the time slice to other threads that are ready to run.
        Sleep(0);
      }
      // Only the frame number is passed; the picture comes from source_, which Open attached to
      // this instance.
      last_result_ = l.rs_video_put(video_handle_, n, 0, 0);
      if (last_result_ != 0) {
        Error(AsFailure(last_result_), "srWrapperVideoPut error");
        result = E_FAIL;
        break;
      }
      Sleep(0);
    }
  }
  // Runs after a failed Open, a cancel or an error in the loop too, since it is what releases the
  // chain.
  const bool finished = Finish();
  // Sent for failed and cancelled cuts as well, so the listener always sees a final position. Its
  // answer no longer matters.
  OnProgress(0, frames, frames, this);
  // Only a cut that had succeeded so far is turned into a failure here, so an earlier E_ABORT or
  // E_FAIL is kept and no second error is reported.
  if (SUCCEEDED(result) && !finished) {
    Error(E_FAIL, "The cut output " + destination + " could not be completed");
    result = E_FAIL;
  }
  if (FAILED(result)) RemoveOutput();
  return result;
}

}  // namespace kiv
