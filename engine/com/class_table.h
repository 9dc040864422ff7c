#pragma once
#include "platform/com/server.h"

namespace kiv::engine {

// The server's class table, ProgID prefix "Kivcore", type library KIVCORELib,
// threading model "Apartment".
const com::ServerInfo& KivcoreServer();

}  // namespace kiv::engine
