// AM_MEDIA_TYPE helpers. A media type owns its format block (task memory) and
// its pUnk; CopyMediaType makes a deep copy, FreeMediaType releases what a type
// owns and DeleteMediaType also frees a type that was itself allocated with
// CoTaskMemAlloc (as enumerators hand them out).
#ifndef KIV_DSHOW_MEDIATYPE_H
#define KIV_DSHOW_MEDIATYPE_H

#include <windows.h>
#include "dshow/sdk.h"

void FreeMediaType(AM_MEDIA_TYPE& mt);
void DeleteMediaType(AM_MEDIA_TYPE* pmt);
// E_OUTOFMEMORY when the format block cannot be copied (dst is then zeroed).
HRESULT CopyMediaType(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE* src);
// A task-memory copy of src, or null.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* src);

// A media type value that owns its format block.
class CMediaType : public AM_MEDIA_TYPE {
 public:
  CMediaType();
  explicit CMediaType(const GUID* major);
  CMediaType(const AM_MEDIA_TYPE& other);  // NOLINT: deep copy
  CMediaType(const CMediaType& other);
  ~CMediaType();
  CMediaType& operator=(const AM_MEDIA_TYPE& other);
  CMediaType& operator=(const CMediaType& other);
  bool operator==(const CMediaType& other) const;

  const GUID* Type() const { return &majortype; }
  const GUID* Subtype() const { return &subtype; }
  const GUID* FormatType() const { return &formattype; }
  BYTE* Format() const { return pbFormat; }
  ULONG FormatLength() const { return cbFormat; }

  void SetType(const GUID* g) { majortype = *g; }
  void SetSubtype(const GUID* g) { subtype = *g; }
  void SetFormatType(const GUID* g) { formattype = *g; }
  void SetTemporalCompression(BOOL on) { bTemporalCompression = on; }
  void SetVariableSize() { bFixedSizeSamples = FALSE; lSampleSize = 0; }
  void SetSampleSize(ULONG size);
  // A zeroed format block of n bytes, or null when it cannot be allocated
  // (the type then has no format block).
  BYTE* AllocFormatBuffer(ULONG n);
  // Replaces the format block by a copy of data; false when out of memory.
  bool SetFormat(const BYTE* data, ULONG n);
  void ResetFormatBuffer();

  // True when every field that is not GUID_NULL in partial matches this type
  // (major type, subtype, format type; the format block when partial has one).
  bool MatchesPartial(const CMediaType* partial) const;
  // True when the major type, subtype or format type is left open (GUID_NULL).
  bool IsPartiallySpecified() const;
  bool IsValid() const { return !IsEqualGUID(majortype, GUID_NULL); }
};

#endif
