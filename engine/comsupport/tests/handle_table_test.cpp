#include "engine/comsupport/handle_table.h"

#include <gtest/gtest.h>

namespace kiv::engine {
namespace {

struct Dummy {
  int value = 0;
};

TEST(HandleTable, ResolvesOnlyLiveObjectsOfTheirKind) {
  Dummy channel, preset;
  uint32_t hc = RegisterHandle(&channel, HandleKind::Channel);
  uint32_t hp = RegisterHandle(&preset, HandleKind::Preset);

  EXPECT_EQ(hc, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&channel)));
  EXPECT_EQ(ResolveHandleAs<Dummy>(hc, HandleKind::Channel), &channel);
  EXPECT_EQ(ResolveHandleAs<Dummy>(hp, HandleKind::Preset), &preset);

  struct Case {
    const char* label;
    uint32_t handle;
    HandleKind kind;
  } refused[] = {
      {"wrong kind", hc, HandleKind::Preset},
      {"zero", 0, HandleKind::Channel},
      {"inside an object", hc + 1, HandleKind::Channel},
      {"made up", 0x12345678u, HandleKind::Channel},
  };
  for (const Case& c : refused) EXPECT_EQ(ResolveHandle(c.handle, c.kind), nullptr) << c.label;

  UnregisterHandle(&channel);
  EXPECT_EQ(ResolveHandle(hc, HandleKind::Channel), nullptr) << "after the object died";
  EXPECT_EQ(ResolveHandleAs<Dummy>(hp, HandleKind::Preset), &preset) << "others stay";
  UnregisterHandle(&preset);
  UnregisterHandle(&preset);  // twice is harmless
}

}  // namespace
}  // namespace kiv::engine
