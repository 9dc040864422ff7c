// The keys pressed on the card's remote control, waiting to be read from
// the receiver's key register. The queue lives in the registry of the
// current user (HKCU\Software\Kiv\Test Card\Remote, binary value "Keys",
// oldest first, at most kMaxKeys), so that a key pressed by one process
// (the key-press tool, a test) reaches the driver object in another; a
// named mutex keeps the read-modify-write steps apart.
//
// The environment variable KIVCARD_REMOTE_QUEUE (letters, digits, '_' and
// '-', at most 32) names another value instead of "Keys": processes that
// press and read keys among themselves (tests, with the tool as a child)
// then leave the keys of a running launcher alone, and it theirs. Any other
// content of the variable is ignored.
#ifndef KIV_DEVICES_KEY_QUEUE_H
#define KIV_DEVICES_KEY_QUEUE_H

#include <windows.h>

namespace card {

constexpr int kMaxKeys = 256;

// Appends the key bytes (1 ... 255 each; a 0 is refused). E_INVALIDARG for
// a 0 byte or a null buffer with n > 0 (nothing is added), E_OUTOFMEMORY
// when the queue would grow past kMaxKeys, a registry failure as HRESULT.
HRESULT PushKeys(const BYTE* keys, int n);
// The oldest key, removed from the queue; 0 when none is waiting.
BYTE PopKey();
// Empties the queue.
HRESULT ClearKeys();

}  // namespace card

#endif
