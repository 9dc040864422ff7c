// Presses keys on the test card's remote control.
//   kivremote KEY...   queue the key bytes, in order (decimal or 0x hex,
//                      1 ... 255; add 0x80 for a held, repeating key)
//   kivremote --clear  drop the keys not yet read
// Exit codes: 0 done, 1 the queue could not be written, 2 bad arguments
// (nothing is queued then).
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "key_queue.h"

namespace {

bool ParseKey(const char* text, BYTE* key) {
  if (!*text) return false;
  char* end = nullptr;
  unsigned long v = strtoul(text, &end, 0);
  if (*end || v < 1 || v > 255 || text[0] == '-' || text[0] == '+') return false;
  *key = static_cast<BYTE>(v);
  return true;
}

int Usage() {
  fprintf(stderr, "usage: kivremote KEY... | --clear\n  KEY: 1 ... 255, decimal or 0x hex\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (argc == 2 && strcmp(argv[1], "--clear") == 0) {
    HRESULT hr = card::ClearKeys();
    if (FAILED(hr)) fprintf(stderr, "kivremote: cannot clear the key queue (%08lx)\n", static_cast<unsigned long>(hr));
    return FAILED(hr) ? 1 : 0;
  }
  if (argc - 1 > card::kMaxKeys) return Usage();
  BYTE keys[card::kMaxKeys];
  for (int i = 1; i < argc; ++i)
    if (!ParseKey(argv[i], &keys[i - 1])) {
      fprintf(stderr, "kivremote: not a key: %s\n", argv[i]);
      return Usage();
    }
  HRESULT hr = card::PushKeys(keys, argc - 1);
  if (FAILED(hr)) {
    fprintf(stderr, "kivremote: cannot queue the keys (%08lx)\n", static_cast<unsigned long>(hr));
    return 1;
  }
  return 0;
}
