// The remote-control receiver against a stand-in of the driver's objects.
#include <gtest/gtest.h>

#include "launcher/app/remote_receiver.h"
#include "launcher/tests/fake_remote.h"

namespace {

TEST(RemoteReceiver, OpenSucceedsOrFailsWithTheFailingCall) {
  // Differs from E_FAIL and E_NOINTERFACE, so a match proves that the failing call's own code is
  // returned unchanged.
  const HRESULT kBroken = static_cast<HRESULT>(0x80040155);
  const struct { const char* label; FakeRemoteConfig cfg; HRESULT expected; } cases[] = {
      {"all answer", {}, S_OK},
      {"no device", {0}, E_FAIL},
      {"count fails", {1, kBroken}, kBroken},
      {"device 0 fails", {1, S_OK, kBroken}, kBroken},
      {"device lacks its interface", {1, S_OK, S_OK, false}, E_NOINTERFACE},
      {"register object fails", {1, S_OK, S_OK, true, kBroken}, kBroken},
      {"register object lacks its interface", {1, S_OK, S_OK, true, S_OK, false}, E_NOINTERFACE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FakeRemote fake(c.cfg);
    {
      // The receiver's scope ends before the last two checks. Each fake starts with one reference
      // of its own, so 2 means the receiver holds one and 1 means it has let go, also after a
      // failed open.
      CRemoteReceiver r;
      EXPECT_EQ(r.OpenWith(&fake.enumerator), c.expected);
      EXPECT_EQ(fake.enumerator.refs, 1) << "enumerator reference kept";
      if (c.expected == S_OK) {
        EXPECT_EQ(fake.enumerator.last_index, 0u);
        EXPECT_EQ(fake.device.refs, 2) << "device interface held";
        EXPECT_EQ(fake.registers.refs, 2) << "register interface held";
      }
    }
    EXPECT_EQ(fake.device.refs, 1) << "released at destruction";
    EXPECT_EQ(fake.registers.refs, 1) << "released at destruction";
  }
}

TEST(RemoteReceiver, ReadKeySelectsTheKeyRegister) {
  FakeRemote fake;
  CRemoteReceiver r;
  EXPECT_EQ(r.ReadKey(), -1) << "not open";
  ASSERT_EQ(r.OpenWith(&fake.enumerator), S_OK);
  fake.registers.reads = {
      {S_OK, 1, 0x87}, {S_OK, 1, 0}, {E_FAIL, 1, 0x03}, {S_OK, 0, 0x03}, {S_OK, 1, 0xFF},
  };
  // The held bit in 0x87 is kept. A zero key, a failed read and a result whose second field is 0
  // all give -1, while 0xFF must come back as 255 and not turn into -1.
  const int expected[] = {0x87, -1, -1, -1, 0xFF};
  for (int e : expected) EXPECT_EQ(r.ReadKey(), e);
  // Five selections for six calls: the read before opening did not touch the register object.
  EXPECT_EQ(fake.registers.selected, std::vector<ULONG>(5, 0xF4));
}

}  // namespace
