// Class identifiers of the test card's objects and the names it registers.
#ifndef KIV_DEVICES_CARD_GUIDS_H
#define KIV_DEVICES_CARD_GUIDS_H

#include <windows.h>

namespace card {

// {DEBE51A0-49BB-43C6-AC58-35E26AD9F60C}
constexpr GUID CLSID_KivCardVideoCapture = {0xdebe51a0, 0x49bb, 0x43c6, {0xac, 0x58, 0x35, 0xe2, 0x6a, 0xd9, 0xf6, 0x0c}};
// {740B7419-BEA7-4EA9-9C1D-56A188ADBDD6}
constexpr GUID CLSID_KivCardAudioCapture = {0x740b7419, 0xbea7, 0x4ea9, {0x9c, 0x1d, 0x56, 0xa1, 0x88, 0xad, 0xbd, 0xd6}};
// {EA268A62-7936-4194-B38A-6EC165E8EC05}
constexpr GUID CLSID_KivCardCrossbar = {0xea268a62, 0x7936, 0x4194, {0xb3, 0x8a, 0x6e, 0xc1, 0x65, 0xe8, 0xec, 0x05}};
// {65FA7F4E-ED13-4A69-84B3-53C3DB578747}
constexpr GUID CLSID_KivCardTuner = {0x65fa7f4e, 0xed13, 0x4a69, {0x84, 0xb3, 0x53, 0xc3, 0xdb, 0x57, 0x87, 0x47}};
// The remote control's device enumerator, "VampCOM.VampDeviceEnum.1".
// {94B260AA-2788-4055-AA2B-FEB3C46EECED}
constexpr GUID CLSID_VampDeviceEnum = {0x94b260aa, 0x2788, 0x4055, {0xaa, 0x2b, 0xfe, 0xb3, 0xc4, 0x6e, 0xec, 0xed}};

// The video capture devices as the system device enumerator lists them.
struct VideoDeviceEntry {
  const wchar_t* instance;     // key below the category's "Instance"
  const wchar_t* friendly;     // "FriendlyName"
  const wchar_t* description;  // "Description"
  const wchar_t* path;         // "DevicePath"
};
// The card that DllRegisterServer registers.
extern const VideoDeviceEntry kFirstCard;
// The second card model, registered with DllInstall(TRUE, L"second").
extern const VideoDeviceEntry kSecondCard;
// The sound card the first card's audio output is looped into.
extern const wchar_t kAudioDeviceName[];

// Which card a device path belongs to: 1 for the second model, else 0.
int CardFromDevicePath(const wchar_t* path);

}  // namespace card

#endif
