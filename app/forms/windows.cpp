#include "app/forms/windows.h"

namespace kiv::app {

forms::Form* fKivMain = nullptr;
TfKivMessagesLog* fKivMessagesLog = nullptr;
TfKivSplash* fKivSplash = nullptr;
TfKivStartActions* fKivStartActions = nullptr;
TfKivPreview* fKivPreview = nullptr;
TfKivPlayList* fKivPlayList = nullptr;
TfKivChannels* fKivChannels = nullptr;
TfKivImageControls* fKivImageControls = nullptr;

}  // namespace kiv::app
