#include "dshow/mediatype.h"

#include <string.h>

void FreeMediaType(AM_MEDIA_TYPE& mt) {
  CoTaskMemFree(mt.pbFormat);  // also a block whose cbFormat says 0; null is a no-op
  mt.cbFormat = 0;
  mt.pbFormat = nullptr;
  if (mt.pUnk) {
    mt.pUnk->Release();
    mt.pUnk = nullptr;
  }
}

void DeleteMediaType(AM_MEDIA_TYPE* pmt) {
  if (!pmt) return;
  FreeMediaType(*pmt);
  CoTaskMemFree(pmt);
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE* src) {
  *dst = *src;
  if (src->cbFormat && src->pbFormat) {
    dst->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(src->cbFormat));
    if (!dst->pbFormat) {
      memset(dst, 0, sizeof *dst);
      return E_OUTOFMEMORY;
    }
    memcpy(dst->pbFormat, src->pbFormat, src->cbFormat);
  } else {
    dst->cbFormat = 0;
    dst->pbFormat = nullptr;
  }
  if (dst->pUnk) dst->pUnk->AddRef();
  return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* src) {
  auto* pmt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!pmt) return nullptr;
  if (FAILED(CopyMediaType(pmt, src))) {
    CoTaskMemFree(pmt);
    return nullptr;
  }
  return pmt;
}

CMediaType::CMediaType() {
  memset(static_cast<AM_MEDIA_TYPE*>(this), 0, sizeof(AM_MEDIA_TYPE));
  bFixedSizeSamples = TRUE;
  lSampleSize = 1;
}

CMediaType::CMediaType(const GUID* major) : CMediaType() { majortype = *major; }

CMediaType::CMediaType(const AM_MEDIA_TYPE& other) : CMediaType() {
  if (FAILED(CopyMediaType(this, &other))) CMediaType::ResetFormatBuffer();
}

CMediaType::CMediaType(const CMediaType& other) : CMediaType(static_cast<const AM_MEDIA_TYPE&>(other)) {}

CMediaType::~CMediaType() { FreeMediaType(*this); }

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& other) {
  if (&other != this) {
    FreeMediaType(*this);
    if (FAILED(CopyMediaType(this, &other))) ResetFormatBuffer();
  }
  return *this;
}

CMediaType& CMediaType::operator=(const CMediaType& other) {
  return *this = static_cast<const AM_MEDIA_TYPE&>(other);
}

bool CMediaType::operator==(const CMediaType& o) const {
  return IsEqualGUID(majortype, o.majortype) && IsEqualGUID(subtype, o.subtype) &&
         IsEqualGUID(formattype, o.formattype) && cbFormat == o.cbFormat &&
         (cbFormat == 0 || memcmp(pbFormat, o.pbFormat, cbFormat) == 0);
}

void CMediaType::SetSampleSize(ULONG size) {
  if (size == 0) {
    SetVariableSize();
  } else {
    bFixedSizeSamples = TRUE;
    lSampleSize = size;
  }
}

BYTE* CMediaType::AllocFormatBuffer(ULONG n) {
  ResetFormatBuffer();
  if (n == 0) return nullptr;
  pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(n));
  if (!pbFormat) return nullptr;
  memset(pbFormat, 0, n);
  cbFormat = n;
  return pbFormat;
}

bool CMediaType::SetFormat(const BYTE* data, ULONG n) {
  BYTE* p = AllocFormatBuffer(n);
  if (!p) return n == 0;
  memcpy(p, data, n);
  return true;
}

void CMediaType::ResetFormatBuffer() {
  if (cbFormat && pbFormat) CoTaskMemFree(pbFormat);
  cbFormat = 0;
  pbFormat = nullptr;
}

bool CMediaType::MatchesPartial(const CMediaType* p) const {
  if (!IsEqualGUID(p->majortype, GUID_NULL) && !IsEqualGUID(p->majortype, majortype)) return false;
  if (!IsEqualGUID(p->subtype, GUID_NULL) && !IsEqualGUID(p->subtype, subtype)) return false;
  if (!IsEqualGUID(p->formattype, GUID_NULL)) {
    if (!IsEqualGUID(p->formattype, formattype)) return false;
    if (p->cbFormat != cbFormat) return false;
    if (cbFormat && memcmp(p->pbFormat, pbFormat, cbFormat) != 0) return false;
  }
  return true;
}

bool CMediaType::IsPartiallySpecified() const {
  return IsEqualGUID(majortype, GUID_NULL) || IsEqualGUID(subtype, GUID_NULL) ||
         IsEqualGUID(formattype, GUID_NULL);
}
