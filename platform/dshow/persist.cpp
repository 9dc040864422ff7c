/*
 * Stores an object in a stream as a fixed text header with its version, followed by a body that
 * WriteToStream and ReadFromStream handle. Load checks the header before it reads the body, and
 * the dirty flag is cleared only after the whole transfer has worked.
 */
#include "dshow/persist.h"

#include <stdio.h>

// A stream may report success with fewer bytes than asked, for instance at its end, so a short
// count is turned into an error.
HRESULT ReadExact(IStream* stream, void* data, ULONG n) {
  ULONG got = 0;
  HRESULT hr = stream->Read(data, n, &got);
  if (FAILED(hr)) return hr;
  return got == n ? S_OK : STG_E_READFAULT;
}

HRESULT WriteExact(IStream* stream, const void* data, ULONG n) {
  ULONG put = 0;
  HRESULT hr = stream->Write(data, n, &put);
  if (FAILED(hr)) return hr;
  return put == n ? S_OK : STG_E_WRITEFAULT;
}

STDMETHODIMP CPersistStream::Save(IStream* stream, BOOL clear_dirty) {
  if (!stream) return E_POINTER;
  char text[16];
  // Eleven digits and a space make 12 characters; version 7 becomes "00000000007 ". A 32-bit value
  // has at most 10 digits, so the text always fits.
  snprintf(text, sizeof text, "%011lu ", static_cast<unsigned long>(GetSoftwareVersion()));
  WCHAR header[12];
  for (int i = 0; i < 12; ++i) header[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
  HRESULT hr = WriteExact(stream, header, sizeof header);
  if (FAILED(hr)) return hr;
  hr = WriteToStream(stream);
  if (FAILED(hr)) return hr;
  if (clear_dirty) dirty_ = false;
  return S_OK;
}

STDMETHODIMP CPersistStream::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  WCHAR header[12];
  HRESULT hr = ReadExact(stream, header, sizeof header);
  if (FAILED(hr)) return hr;
  DWORD version = 0;
  for (int i = 0; i < 11; ++i) {
    if (header[i] < L'0' || header[i] > L'9') return E_FAIL;
    version = version * 10 + static_cast<DWORD>(header[i] - L'0');
  }
  if (header[11] != L' ') return E_FAIL;
  // Set before the body is read, so that ReadFromStream can choose its layout by version.
  file_version_ = version;
  hr = ReadFromStream(stream);
  if (FAILED(hr)) return hr;
  dirty_ = false;
  return S_OK;
}

STDMETHODIMP CPersistStream::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  size->QuadPart = static_cast<ULONGLONG>(SizeMax()) + kHeaderBytes;
  return S_OK;
}
