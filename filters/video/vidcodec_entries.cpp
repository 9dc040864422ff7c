/*
 * Loads Vidcodec.dll and binds the codec's functions by ordinal on the first call of Vidcodec,
 * whose static Binding keeps the outcome for the life of the process. A failure is kept as well
 * and is not retried. Callers get the table only when the whole of it was bound.
 */
#include "vidcodec_entries.h"

#include "codec_library.h"

namespace {

template <class F>
bool Bind(const CodecLibrary& lib, int ordinal, F* fn) {
  *fn = reinterpret_cast<F>(reinterpret_cast<void (*)()>(lib.Entry(ordinal)));
  return *fn != nullptr;
}

struct Binding {
  VidcodecEntries entries = {};
  HRESULT result = E_FAIL;

  Binding() {
    // Static, so that the library object outlives this constructor, as the bound pointers do.
    static CodecLibrary lib("Vidcodec.dll");
    result = lib.Load();
    if (FAILED(result)) return;
    bool ok = Bind(lib, VIDCODEC_ORD_FREE, &entries.free) && Bind(lib, VIDCODEC_ORD_DEFAULTS, &entries.defaults) &&
              Bind(lib, VIDCODEC_ORD_PERFORMANCE, &entries.performance) &&
              Bind(lib, VIDCODEC_ORD_CREATE, &entries.create) && Bind(lib, VIDCODEC_ORD_START, &entries.start) &&
              Bind(lib, VIDCODEC_ORD_FINISH, &entries.finish) &&
              Bind(lib, VIDCODEC_ORD_PUT_FRAME, &entries.put_frame) &&
              Bind(lib, VIDCODEC_ORD_CHECK_SETTINGS, &entries.check_settings) &&
              Bind(lib, VIDCODEC_ORD_CHECK_CONTINUATION, &entries.check_continuation);
    result = ok ? S_OK : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
};

}  // namespace

const VidcodecEntries* Vidcodec(HRESULT* result) {
  static Binding binding;  // thread-safe one-time binding
  if (result) *result = binding.result;
  return SUCCEEDED(binding.result) ? &binding.entries : nullptr;
}
