#include "card_guids.h"

#include <wchar.h>

namespace card {

const VideoDeviceEntry kFirstCard = {
    L"Kiv TV Card", L"Kiv TV Card Video Capture", L"Kiv TV Card",
    L"\\\\?\\pci#ven_ffff&dev_0c01&subsys_080012ab&rev_d1#4&1f4f7a30&0&00f0#"
    L"{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global"};
const VideoDeviceEntry kSecondCard = {
    L"Kiv TV Card 2", L"Kiv TV Card 2 Video Capture", L"Kiv TV Card 2",
    L"\\\\?\\pci#ven_ffff&dev_0c02&subsys_421214f1&rev_01#4&2b8d3c11&0&0018#"
    L"{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global"};
const wchar_t kAudioDeviceName[] = L"Kiv TV Card Audio";

int CardFromDevicePath(const wchar_t* path) {
  if (!path) return 0;
  wchar_t up[512];
  size_t i = 0;
  for (; path[i] && i + 1 < sizeof up / sizeof up[0]; ++i) up[i] = towupper(path[i]);
  up[i] = 0;
  return wcsstr(up, L"SUBSYS_421214F1") ? 1 : 0;
}

}  // namespace card
