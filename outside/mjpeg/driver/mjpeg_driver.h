// Kivmjpg.dll: the MJPEG compressor as a Video for Windows driver, the
// handler of "vidc.MJPG". It compresses YUY2 pictures into baseline JPEG
// frames (jpeg_encoder.h), every frame a key frame.
//
// Its one setting, the picture quality (1-100), is the driver's state: one
// state for the whole process, so an instance opened to read or write it
// (ICM_GETSTATE / ICM_SETSTATE, or the ICM_CONFIGURE dialog) sets the
// quality that every compressing instance uses from its next
// ICM_COMPRESS_BEGIN, for as long as the process runs (the module stays
// loaded once the manager has loaded it). The state record is MjpegState below; a record of
// another size or with a quality outside 1-100 is refused (ICERR_BADPARAM).
//
// Messages answered: the DRV_ life cycle, ICM_GETINFO, ICM_GETSTATE,
// ICM_SETSTATE, ICM_CONFIGURE (-1 asks whether there is a dialog: yes),
// ICM_ABOUT (none), ICM_GETDEFAULTQUALITY, ICM_GETQUALITY, ICM_SETQUALITY,
// ICM_COMPRESS_QUERY, ICM_COMPRESS_GET_FORMAT, ICM_COMPRESS_GET_SIZE,
// ICM_COMPRESS_BEGIN, ICM_COMPRESS, ICM_COMPRESS_END. Decompression is not
// offered (ICERR_UNSUPPORTED).
#ifndef KIV_MJPEG_DRIVER_H
#define KIV_MJPEG_DRIVER_H

#include <windows.h>

// The driver's state record.
struct MjpegState {
  DWORD tag;      // kMjpegStateTag
  DWORD quality;  // 1-100
};
constexpr DWORD kMjpegStateTag = 0x314A4D4B;  // "KMJ1"
static_assert(sizeof(MjpegState) == 8, "state record is 8 bytes");

// The dialog of ICM_CONFIGURE and its quality field.
#define IDD_MJPEG_CONFIG 100
#define IDC_MJPEG_QUALITY 101

#endif
