/*
 * Resolves the codec library's entry points by ordinal on the first call and gives every later
 * caller the same table, or the same stored failure. A failed load is not tried again within the
 * process.
 */
#include "audcodec_entries.h"

#include "codec_library.h"

namespace {

template <class F>
bool Bind(const CodecLibrary& lib, int ordinal, F* fn) {
  *fn = reinterpret_cast<F>(reinterpret_cast<void (*)()>(lib.Entry(ordinal)));
  return *fn != nullptr;
}

struct Binding {
  AudcodecEntries entries = {};
  HRESULT result = E_FAIL;

  Binding() {
    static CodecLibrary lib("Audcodec.dll");
    result = lib.Load();
    if (FAILED(result)) return;
    // The chain stops at the first missing entry; the pointers after it keep the null from the
    // initializer.
    bool ok = Bind(lib, AUDCODEC_ORD_FREE, &entries.free) && Bind(lib, AUDCODEC_ORD_DEFAULTS, &entries.defaults) &&
              Bind(lib, AUDCODEC_ORD_CREATE, &entries.create) && Bind(lib, AUDCODEC_ORD_START, &entries.start) &&
              Bind(lib, AUDCODEC_ORD_PUT, &entries.put) && Bind(lib, AUDCODEC_ORD_FINISH, &entries.finish);
    result = ok ? S_OK : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
};

}  // namespace

const AudcodecEntries* Audcodec(HRESULT* result) {
  static Binding binding;  // thread-safe one-time binding
  if (result) *result = binding.result;
  return SUCCEEDED(binding.result) ? &binding.entries : nullptr;
}
