#include "reader_access.h"

#include <vfwmsgs.h>

uint64_t ReaderAccess::Size() {
  LONGLONG total = 0, available = 0;
  if (FAILED(reader_->Length(&total, &available))) return 0;
  return available < 0 ? 0 : static_cast<uint64_t>(available);
}

bool ReaderAccess::Growing() {
  LONGLONG total = 0, available = 0;
  return reader_->Length(&total, &available) == VFW_S_ESTIMATED;
}

size_t ReaderAccess::ReadAt(uint64_t pos, uint8_t* dst, size_t n) {
  if (n > 0x7fffffff) n = 0x7fffffff;
  for (;;) {
    if (cancel_) return 0;
    uint64_t size = Size();
    if (pos < size) {
      uint64_t have = size - pos;
      LONG len = static_cast<LONG>(have < n ? have : n);
      if (reader_->SyncRead(static_cast<LONGLONG>(pos), len, dst) != S_OK) return 0;
      return static_cast<size_t>(len);
    }
    if (!may_wait_ || (!follow_ && !Growing())) return 0;
    // Wait for the writer: a live reader blocks in this read until the byte
    // is there (S_OK) or its wait is cancelled.
    BYTE probe;
    HRESULT hr = reader_->SyncRead(static_cast<LONGLONG>(pos), 1, &probe);
    if (hr == S_OK) continue;
    if (!follow_ || cancel_) return 0;
    Sleep(40);
  }
}
