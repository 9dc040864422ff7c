/*
 * Answers the Video for Windows driver messages around the JPEG encoder. DriverProc handles
 * loading, opening and closing first, then passes the messages that need an open Instance to the
 * functions above it. The quality lives in g_state, shared by all instances under g_lock;
 * ICM_COMPRESS_BEGIN copies it into the Instance, and Compress works from that copy. A caller
 * negotiates the format, begins, compresses frame by frame into a buffer of its own, and ends.
 */
#include "mjpeg_driver.h"

#include <vfw.h>

#include <new>
#include <vector>

#include "jpeg_encoder.h"

namespace {

HMODULE g_module = nullptr;
// The process-wide state (see the header); guarded by g_lock.
CRITICAL_SECTION g_lock;
MjpegState g_state = {kMjpegStateTag, DWORD(kiv::mjpeg::kDefaultQuality)};

constexpr DWORD kFourccMjpg = mmioFOURCC('M', 'J', 'P', 'G');
constexpr DWORD kFourccYuy2 = mmioFOURCC('Y', 'U', 'Y', '2');

// One open handle. quality is fixed between two ICM_COMPRESS_BEGIN messages, so a setting changed
// meanwhile does not alter a running compression. image is kept from frame to frame so that its
// memory can be reused.
struct Instance {
  int quality = kiv::mjpeg::kDefaultQuality;
  std::vector<uint8_t> image;
};

DWORD CurrentQuality() {
  EnterCriticalSection(&g_lock);
  const DWORD q = g_state.quality;
  LeaveCriticalSection(&g_lock);
  return q;
}

void SetQuality(DWORD q) {
  EnterCriticalSection(&g_lock);
  g_state.quality = q;
  LeaveCriticalSection(&g_lock);
}

// Keeps pictures within what Encode accepts. The height may have either sign but not be zero, and
// its lower bound also ensures that Height can negate it without overflow.
bool InputAccepted(const BITMAPINFOHEADER* in) {
  return in && in->biCompression == kFourccYuy2 && in->biBitCount == 16 && in->biWidth >= 2 &&
         (in->biWidth & 1) == 0 && in->biWidth <= 65535 && in->biHeight != 0 && in->biHeight <= 65535 &&
         in->biHeight >= -65535;
}

// The sign of the height does not flip a YUY2 picture: -480 and 480 both mean 480 rows, the top
// one first.
LONG Height(const BITMAPINFOHEADER* h) { return h->biHeight < 0 ? -h->biHeight : h->biHeight; }

LRESULT CompressQuery(const BITMAPINFO* in, const BITMAPINFO* out) {
  if (!in || !InputAccepted(&in->bmiHeader)) return ICERR_BADFORMAT;
  // Without an output format the question is only whether the input can be compressed.
  if (!out) return ICERR_OK;
  const BITMAPINFOHEADER& o = out->bmiHeader;
  if (o.biCompression != kFourccMjpg || o.biWidth != in->bmiHeader.biWidth ||
      Height(&o) != Height(&in->bmiHeader))
    return ICERR_BADFORMAT;
  return ICERR_OK;
}

LRESULT CompressGetFormat(const BITMAPINFO* in, BITMAPINFO* out) {
  // A null output asks for the size of the format, which is a bare header with no colour table
  // behind it.
  if (!out) return sizeof(BITMAPINFOHEADER);
  if (!in || !InputAccepted(&in->bmiHeader)) return ICERR_BADFORMAT;
  BITMAPINFOHEADER& o = out->bmiHeader;
  ZeroMemory(&o, sizeof o);
  o.biSize = sizeof o;
  o.biWidth = in->bmiHeader.biWidth;
  o.biHeight = Height(&in->bmiHeader);
  o.biPlanes = 1;
  o.biBitCount = 24;
  o.biCompression = kFourccMjpg;
  // The worst case, not an estimate of a typical frame, so callers can size their buffers from it.
  o.biSizeImage = DWORD(kiv::mjpeg::MaxImageBytes(o.biWidth, o.biHeight));
  return ICERR_OK;
}

// Rows are taken as packed, biWidth * 2 bytes each. The caller must provide an output buffer of
// the size that ICM_COMPRESS_GET_SIZE reports. The quality comes from the Instance; the one in
// ICCOMPRESS is not used.
LRESULT Compress(Instance* inst, ICCOMPRESS* c) {
  if (!c || !c->lpbiInput || !c->lpInput || !c->lpbiOutput || !c->lpOutput) return ICERR_BADPARAM;
  const BITMAPINFOHEADER* in = c->lpbiInput;
  if (!InputAccepted(in)) return ICERR_BADFORMAT;
  const kiv::mjpeg::PictureIn picture = {static_cast<const uint8_t*>(c->lpInput), int(in->biWidth),
                                         int(Height(in)), int(in->biWidth * 2)};
  if (!kiv::mjpeg::Encode(picture, inst->quality, &inst->image)) return ICERR_BADFORMAT;
  memcpy(c->lpOutput, inst->image.data(), inst->image.size());
  // This is how the caller learns the real length of the frame, which differs from picture to
  // picture.
  c->lpbiOutput->biSizeImage = DWORD(inst->image.size());
  if (c->lpdwFlags) *c->lpdwFlags = AVIIF_KEYFRAME;
  return ICERR_OK;
}

// Returns the number of bytes filled in, or 0 if the caller's structure is missing or too small.
LRESULT GetInfo(ICINFO* info, LPARAM size) {
  if (!info || size < LPARAM(sizeof(ICINFO))) return 0;
  ZeroMemory(info, sizeof *info);
  info->dwSize = sizeof *info;
  info->fccType = ICTYPE_VIDEO;
  info->fccHandler = kFourccMjpg;
  info->dwFlags = VIDCF_QUALITY;
  info->dwVersion = 0x00010000;
  info->dwVersionICM = ICVERSION;
  lstrcpyW(info->szName, L"MJPG");
  lstrcpyW(info->szDescription, L"Kiv MJPEG compressor");
  return sizeof *info;
}

// A null buffer asks for the size, 8 bytes. Otherwise the record is copied under the lock and its
// size returned; a larger buffer is accepted and filled only that far.
LRESULT GetState(void* buffer, LPARAM size) {
  if (!buffer) return sizeof(MjpegState);
  if (size < LPARAM(sizeof(MjpegState))) return ICERR_BADSIZE;
  EnterCriticalSection(&g_lock);
  memcpy(buffer, &g_state, sizeof g_state);
  LeaveCriticalSection(&g_lock);
  return sizeof(MjpegState);
}

// Returns the number of bytes taken. The record is copied and checked before anything changes, so
// a refused one leaves the current quality in place.
LRESULT SetState(const void* buffer, LPARAM size) {
  if (!buffer) {  // back to the defaults
    SetQuality(DWORD(kiv::mjpeg::kDefaultQuality));
    return 0;
  }
  MjpegState s;
  if (size != LPARAM(sizeof s)) return ICERR_BADPARAM;
  memcpy(&s, buffer, sizeof s);
  if (s.tag != kMjpegStateTag || s.quality < 1 || s.quality > 100) return ICERR_BADPARAM;
  // Only the quality is stored; the tag in g_state stays as it was initialised.
  SetQuality(s.quality);
  return sizeof s;
}

INT_PTR CALLBACK ConfigProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetDlgItemInt(dialog, IDC_MJPEG_QUALITY, CurrentQuality(), FALSE);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        BOOL ok = FALSE;
        const UINT q = GetDlgItemInt(dialog, IDC_MJPEG_QUALITY, &ok, FALSE);
        // ok is false when the field holds no number. The dialog then stays open, and the shared
        // quality is not touched until a valid value is confirmed.
        if (!ok || q < 1 || q > 100) {
          MessageBeep(MB_ICONWARNING);
          return TRUE;
        }
        SetQuality(q);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

LRESULT Configure(LPARAM parent) {
  if (parent == -1) return ICERR_OK;  // there is a dialog
  const INT_PTR r = DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_MJPEG_CONFIG), reinterpret_cast<HWND>(parent),
                                    ConfigProc, 0);
  // Cancel is kept apart from a dialog that could not be shown, for which DialogBoxParamA returns
  // 0 or -1.
  return r == IDOK ? ICERR_OK : r == IDCANCEL ? ICERR_CANTUPDATE : ICERR_ERROR;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    // Must exist before the first message arrives, since every access to the quality enters it.
    InitializeCriticalSection(&g_lock);
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    DeleteCriticalSection(&g_lock);
  }
  return TRUE;
}

// id is 0 until DRV_OPEN, whose return value, the Instance pointer, comes back as id in later
// messages. The first switch therefore must not rely on inst, while everything after the null
// check may.
extern "C" LRESULT WINAPI DriverProc(DWORD_PTR id, HDRVR, UINT msg, LPARAM lparam1, LPARAM lparam2) {
  auto* inst = reinterpret_cast<Instance*>(id);
  switch (msg) {
    case DRV_LOAD: {
      // The state must outlive the instances: the compressor manager
      // unloads a driver when its last instance closes, so the module
      // keeps itself loaded for the rest of the process.
      HMODULE self = nullptr;
      // The module is found by an address inside it, so the name of the DLL does not matter. A
      // pinned module is not unloaded by FreeLibrary.
      GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                         reinterpret_cast<LPCSTR>(&g_state), &self);
      return 1;
    }
    case DRV_FREE:
    case DRV_ENABLE:
    case DRV_DISABLE:
      return 1;
    case DRV_INSTALL:
    case DRV_REMOVE:
      return DRV_OK;
    case DRV_QUERYCONFIGURE:
      return 0;
    case DRV_OPEN: {
      const auto* open = reinterpret_cast<const ICOPEN*>(lparam2);
      // Returning 0 refuses the open. An open without an ICOPEN record is accepted and simply has
      // nowhere to report an error.
      if (open && open->fccType != ICTYPE_VIDEO) return 0;
      auto* made = new (std::nothrow) Instance();
      if (open) const_cast<ICOPEN*>(open)->dwError = made ? ICERR_OK : ICERR_MEMORY;
      return reinterpret_cast<LRESULT>(made);
    }
    case DRV_CLOSE:
      delete inst;
      return 1;
  }
  if (!inst) return ICERR_BADHANDLE;
  switch (msg) {
    case ICM_GETINFO:
      return GetInfo(reinterpret_cast<ICINFO*>(lparam1), lparam2);
    case ICM_GETSTATE:
      return GetState(reinterpret_cast<void*>(lparam1), lparam2);
    case ICM_SETSTATE:
      return SetState(reinterpret_cast<const void*>(lparam1), lparam2);
    case ICM_CONFIGURE:
      return Configure(lparam1);
    case ICM_ABOUT:
      return ICERR_UNSUPPORTED;
    case ICM_GETDEFAULTQUALITY:
      if (!lparam1) return ICERR_BADPARAM;
      *reinterpret_cast<DWORD*>(lparam1) = DWORD(kiv::mjpeg::kDefaultQuality) * 100;
      return ICERR_OK;
    case ICM_GETQUALITY:
      // The messages use a scale up to 10000, the state 1 to 100: 75 is reported as 7500.
      if (!lparam1) return ICERR_BADPARAM;
      *reinterpret_cast<DWORD*>(lparam1) = CurrentQuality() * 100;
      return ICERR_OK;
    case ICM_SETQUALITY: {
      // Fractions are dropped: 7550 sets 75, and anything below 100 becomes 0 and is refused.
      const DWORD q = DWORD(lparam1) / 100;
      if (q < 1 || q > 100) return ICERR_BADPARAM;
      SetQuality(q);
      return ICERR_OK;
    }
    case ICM_COMPRESS_QUERY:
      return CompressQuery(reinterpret_cast<const BITMAPINFO*>(lparam1), reinterpret_cast<const BITMAPINFO*>(lparam2));
    case ICM_COMPRESS_GET_FORMAT:
      return CompressGetFormat(reinterpret_cast<const BITMAPINFO*>(lparam1), reinterpret_cast<BITMAPINFO*>(lparam2));
    case ICM_COMPRESS_GET_SIZE: {
      const auto* in = reinterpret_cast<const BITMAPINFO*>(lparam1);
      if (!in || !InputAccepted(&in->bmiHeader)) return 0;
      return LRESULT(kiv::mjpeg::MaxImageBytes(in->bmiHeader.biWidth, Height(&in->bmiHeader)));
    }
    case ICM_COMPRESS_BEGIN: {
      const LRESULT r = CompressQuery(reinterpret_cast<const BITMAPINFO*>(lparam1),
                                      reinterpret_cast<const BITMAPINFO*>(lparam2));
      // The copy is made only for an accepted format, so a failed begin leaves the previous
      // quality of the instance.
      if (r == ICERR_OK) inst->quality = int(CurrentQuality());
      return r;
    }
    case ICM_COMPRESS:
      return Compress(inst, reinterpret_cast<ICCOMPRESS*>(lparam1));
    case ICM_COMPRESS_END:
      // clear alone would keep the capacity, so shrink_to_fit asks for the memory to be given back
      // while the handle stays open.
      inst->image.clear();
      inst->image.shrink_to_fit();
      return ICERR_OK;
  }
  // Compressor messages not handled above, decompression among them, lie at or above DRV_USER.
  // Lower ones are general driver messages and get the system's default answer.
  if (msg >= DRV_USER) return ICERR_UNSUPPORTED;
  return DefDriverProc(id, nullptr, msg, lparam1, lparam2);
}
