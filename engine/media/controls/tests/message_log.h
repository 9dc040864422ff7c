// A listener that keeps the messages and progress reports it gets, and
// answers progress with a settable result.
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine_listener.h"

namespace kiv::engine::testing {

class MessageLog : public kiv::EngineListener {
 public:
  HRESULT OnState(LONG, kiv::EngineObject*) override { return S_OK; }
  HRESULT OnDsEvent(LONG, LONG, LONG, kiv::EngineObject*) override { return S_OK; }
  // The text is copied into a string, so a message stays readable after the sender's buffer is
  // gone. It must not be null.
  HRESULT OnMessage(LONG kind, const char* text, kiv::EngineObject*) override {
    messages.push_back({kind, text});
    return S_OK;
  }
  // The report is stored before the count is compared: with cancel_after at 3, two reports get
  // S_OK, the third and later ones E_ABORT.
  HRESULT OnProgress(LONG, LONG, LONG pos, kiv::EngineObject*) override {
    progress.push_back(pos);
    return progress.size() >= cancel_after ? E_ABORT : S_OK;
  }
  bool Has(LONG kind, const std::string& text) const {
    for (const auto& m : messages)
      if (m.kind == kind && m.text == text) return true;
    return false;
  }

  struct Message {
    LONG kind;
    std::string text;
  };
  std::vector<Message> messages;
  std::vector<LONG> progress;
  // The largest size_t, a count that is not reached, so by default nothing is cancelled.
  size_t cancel_after = static_cast<size_t>(-1);
};

}  // namespace kiv::engine::testing
