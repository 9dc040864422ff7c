#include "key_queue.h"

#include <string.h>

namespace card {
namespace {

const char kKey[] = "Software\\Kiv\\Test Card\\Remote";
const char kDefaultValue[] = "Keys";
const wchar_t kMutex[] = L"KivTestCardRemoteKeys";

// The queue's value name (see the header).
const char* ValueName() {
  static char name[40];
  char env[40];
  DWORD n = GetEnvironmentVariableA("KIVCARD_REMOTE_QUEUE", env, sizeof env);
  bool ok = n > 0 && n <= 32;
  for (DWORD i = 0; ok && i < n; ++i) {
    char c = env[i];
    ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  }
  if (!ok) return kDefaultValue;
  memcpy(name, env, n + 1);
  return name;
}

class QueueLock {
 public:
  QueueLock() : mutex_(CreateMutexW(nullptr, FALSE, kMutex)) {
    if (mutex_) WaitForSingleObject(mutex_, 5000);
  }
  ~QueueLock() {
    if (mutex_) {
      ReleaseMutex(mutex_);
      CloseHandle(mutex_);
    }
  }

 private:
  HANDLE mutex_;
};

// Reads the queue into keys; the count, or -1 for a registry failure other
// than a missing key or value.
int ReadQueue(BYTE* keys) {
  HKEY k;
  LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &k);
  if (rc == ERROR_FILE_NOT_FOUND) return 0;
  if (rc != ERROR_SUCCESS) return -1;
  DWORD type = 0, size = kMaxKeys;
  rc = RegQueryValueExA(k, ValueName(), nullptr, &type, keys, &size);
  RegCloseKey(k);
  if (rc == ERROR_FILE_NOT_FOUND) return 0;
  // A damaged value (wrong type, too long) counts as an empty queue; the
  // next write replaces it.
  if (rc != ERROR_SUCCESS || type != REG_BINARY) return 0;
  return static_cast<int>(size);
}

LONG WriteQueue(const BYTE* keys, int n) {
  HKEY k;
  LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueExA(k, ValueName(), 0, REG_BINARY, keys, static_cast<DWORD>(n));
  RegCloseKey(k);
  return rc;
}

}  // namespace

HRESULT PushKeys(const BYTE* keys, int n) {
  if (n < 0 || (n > 0 && !keys)) return E_INVALIDARG;
  for (int i = 0; i < n; ++i)
    if (keys[i] == 0) return E_INVALIDARG;
  QueueLock lock;
  BYTE queue[kMaxKeys];
  int have = ReadQueue(queue);
  if (have < 0) return E_FAIL;
  if (have + n > kMaxKeys) return E_OUTOFMEMORY;
  memcpy(queue + have, keys, n);
  LONG rc = WriteQueue(queue, have + n);
  return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}

BYTE PopKey() {
  QueueLock lock;
  BYTE queue[kMaxKeys];
  int have = ReadQueue(queue);
  if (have <= 0) return 0;
  BYTE key = queue[0];
  WriteQueue(queue + 1, have - 1);
  return key;
}

HRESULT ClearKeys() {
  QueueLock lock;
  LONG rc = WriteQueue(nullptr, 0);
  return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}

}  // namespace card
