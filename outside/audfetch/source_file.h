// The file behind the asynchronous reader: positioned reads from any thread,
// with the file opened for sharing so that another graph can go on writing it.
//
// Live mode: a read that reaches past the current end waits, polling the
// file's size, until the bytes are there, until the wait is cancelled (a
// flush, the live flag switched off) or until a deadline passes.
#ifndef KIV_AUDFETCH_SOURCE_FILE_H
#define KIV_AUDFETCH_SOURCE_FILE_H

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

class SourceFile {
 public:
  SourceFile() = default;
  ~SourceFile() { Close(); }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // HRESULT_FROM_WIN32 of the open failure, or S_OK.
  HRESULT Open(const wchar_t* path);
  void Close();
  bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }

  // Bytes in the file now.
  LONGLONG Size() const;

  void SetLive(bool live) { live_ = live; }
  bool Live() const { return live_; }
  // Interrupts waiting reads (they return what is there) until Resume.
  void Cancel() { cancelled_ = true; }
  void Resume() { cancelled_ = false; }

  // Reads up to n bytes at pos into buf. *got is what was read. Result:
  //   S_OK     all n bytes;
  //   S_FALSE  fewer (end of file, or in live mode a cancelled wait);
  //   VFW_E_TIMEOUT  live mode and the deadline (ms from now, INFINITE for
  //            none) passed before the bytes arrived; nothing is read then;
  //   a failure for a read error.
  HRESULT Read(LONGLONG pos, LONG n, BYTE* buf, LONG* got, DWORD deadline_ms = INFINITE);

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  mutable std::mutex lock_;  // the handle's file pointer
  std::atomic<bool> live_{false};
  std::atomic<bool> cancelled_{false};
};

#endif
