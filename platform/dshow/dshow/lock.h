// Critical sections for the filter classes: one lock object and a scope guard.
#ifndef KIV_DSHOW_LOCK_H
#define KIV_DSHOW_LOCK_H

#include <windows.h>

class CCritSec {
 public:
  CCritSec() { InitializeCriticalSection(&cs_); }
  ~CCritSec() { DeleteCriticalSection(&cs_); }
  CCritSec(const CCritSec&) = delete;
  CCritSec& operator=(const CCritSec&) = delete;
  void Lock() { EnterCriticalSection(&cs_); }
  void Unlock() { LeaveCriticalSection(&cs_); }

 private:
  CRITICAL_SECTION cs_;
};

// Holds the lock for the lifetime of the guard. A null lock is allowed and
// does nothing.
class CAutoLock {
 public:
  explicit CAutoLock(CCritSec* lock) : lock_(lock) {
    if (lock_) lock_->Lock();
  }
  ~CAutoLock() {
    if (lock_) lock_->Unlock();
  }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

 private:
  CCritSec* lock_;
};

#endif
