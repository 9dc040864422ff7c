// Registration of the card with the system: the capture filters as devices
// of the video and audio input categories (with "Description" and
// "DevicePath" in their property bags), and the remote control's class and
// ProgID "VampCOM.VampDeviceEnum.1".
#ifndef KIV_DEVICES_REGISTRATION_H
#define KIV_DEVICES_REGISTRATION_H

#include <windows.h>

#include "card_guids.h"

namespace card {

// Registers (or removes) one video capture device entry of the card.
HRESULT RegisterVideoDevice(const VideoDeviceEntry& entry, bool do_register);
HRESULT RegisterAudioDevice(bool do_register);
HRESULT RegisterRemoteProgId(bool do_register);

}  // namespace card

#endif
