#include "app/forms/windows.h"

namespace kiv::app {

forms::Form* fKivMain = nullptr;
TfKivMessagesLog* fKivMessagesLog = nullptr;
TfKivSplash* fKivSplash = nullptr;
TfKivStartActions* fKivStartActions = nullptr;

}  // namespace kiv::app
