// The remote-control objects as the launcher's receiver reaches them (by
// ProgID and function-table slot), with keys pressed through kivremote.exe.
#include <gtest/gtest.h>

#include "card_fixture.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include "remote_interfaces.h"

namespace {

using cardtest::Ref;

// Calls a slot of an object's function table, as a client without our
// headers does.
template <class... Args>
HRESULT CallSlot(IUnknown* object, int slot, Args... args) {
  using Fn = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, Args...);
  // An object starts with the pointer to its function table, so one dereference gives the table
  // and the index picks the method. IUnknown fills slots 0 to 2 and IDispatch 3 to 6, which makes
  // 7 the first slot after them. The argument types come straight from the call with no prototype
  // to convert them, so callers must write 0L or 1L where the method takes a long.
  Fn fn = (*reinterpret_cast<Fn**>(object))[slot];
  return fn(object, args...);
}

// Runs kivremote.exe with the arguments; its exit code, or -1.
int RunTool(const std::string& args) {
  const char* tools = getenv("KIV_TOOLS_DIR");
  // Z: is the drive on which Wine shows the Unix root, so a Unix tools path works once its slashes
  // are turned.
  std::string cmd = std::string("\"Z:") + (tools ? tools : ".") + "/kivremote.exe\" " + args;
  for (char& c : cmd)
    if (c == '/') c = '\\';
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The null environment argument lets the tool inherit this process's variables, among them the
  // queue name that SetUp sets.
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  // After a timeout the exit code reads STILL_ACTIVE (259), which matches none of the codes 0, 1
  // and 2 that the tests expect.
  WaitForSingleObject(pi.hProcess, 30000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return static_cast<int>(code);
}

class Remote : public ::testing::Test {
 protected:
  void SetUp() override {
    // A queue of this process's own: a launcher running in the same prefix
    // would take keys from the usual one.
    char name[32];
    // The variable must be set before the first RunTool, because the child gets its copy of the
    // environment when it starts.
    snprintf(name, sizeof name, "test-%lu", GetCurrentProcessId());
    SetEnvironmentVariableA("KIVCARD_REMOTE_QUEUE", name);
    ASSERT_EQ(RunTool("--clear"), 0);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(L"VampCOM.VampDeviceEnum.1", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, card::IID_IVampDeviceEnum, enumerator_.Out()),
              S_OK);
    long count = 0;
    ASSERT_EQ(CallSlot(enumerator_.get(), 7, &count), S_OK);
    ASSERT_EQ(count, 1);
    Ref<IUnknown> item, regs;
    // Item 0 is asked for by slot, then queried for IVampDevice: a slot number means something
    // only on the table of the interface it was counted for. The registers object from slot 22 is
    // treated the same way.
    ASSERT_EQ(CallSlot(enumerator_.get(), 8, 0L, item.Out()), S_OK);
    ASSERT_EQ(item->QueryInterface(card::IID_IVampDevice, device_.Out()), S_OK);
    ASSERT_EQ(CallSlot(device_.get(), 22, regs.Out()), S_OK);
    ASSERT_EQ(regs->QueryInterface(card::IID_IVampRegisters, registers_.Out()), S_OK);
  }

  void TearDown() override {
    char name[40] = {};
    GetEnvironmentVariableA("KIVCARD_REMOTE_QUEUE", name, sizeof name);
    HKEY k;
    // The key is opened, not created, so a run that left no key behind has nothing to remove. Just
    // this process's value goes, and other queues under the key stay.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kiv\\Test Card\\Remote", 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
      RegDeleteValueA(k, name);
      RegCloseKey(k);
    }
  }

  // What the receiver does every poll: select the key register, read a byte.
  int ReadKey() {
    // The register is selected before every read because transfers move the selection on:
    // RegisterFile sees 0x10 become 0x13 after three bytes.
    CallSlot(registers_.get(), 8, 244L);
    // The start values 0xEE and -1 cannot pass for a good read of "no key". A failed call or a
    // count other than 1 gives -2, which no byte can equal.
    BYTE b = 0xEE;
    long n = -1;
    HRESULT hr = CallSlot(registers_.get(), 14, &b, 1L, &n);
    if (FAILED(hr) || n != 1) return -2;
    return b;
  }

  Ref<IUnknown> enumerator_, device_, registers_;
};

// The second run appends to what the first one queued. Each read takes one key away, so the fifth
// of the five reads finds the queue empty and gives 0.
TEST_F(Remote, KeysPressedWithTheToolAreReadInOrder) {
  EXPECT_EQ(ReadKey(), 0) << "no key pending";
  ASSERT_EQ(RunTool("3 0x87 27"), 0);
  ASSERT_EQ(RunTool("0x49"), 0);
  std::vector<int> keys;
  for (int i = 0; i < 5; ++i) keys.push_back(ReadKey());
  EXPECT_EQ(keys, (std::vector<int>{3, 0x87, 27, 0x49, 0}));
}

TEST_F(Remote, ToolRefusesBadKeysAndQueuesNothing) {
  // 0 is what an empty queue reads as and 256 does not fit a byte. "3 x" starts with a good key,
  // so the final read also proves that a command is refused as a whole.
  const char* bad[] = {"", "0", "256", "abc", "-3", "3 x", "0x"};
  for (const char* args : bad) EXPECT_EQ(RunTool(args), 2) << "'" << args << "'";
  EXPECT_EQ(ReadKey(), 0);
}

TEST_F(Remote, EnumeratorAndDeviceAnswers) {
  Ref<IUnknown> none;
  // SetUp has checked that there is one device, so index 1 is the first one past the end.
  EXPECT_EQ(CallSlot(enumerator_.get(), 8, 1L, none.Out()), E_INVALIDARG);
  EXPECT_FALSE(none);
  EXPECT_EQ(CallSlot(enumerator_.get(), 8, -1L, none.Out()), E_INVALIDARG);
  EXPECT_EQ(CallSlot(enumerator_.get(), 7, static_cast<long*>(nullptr)), E_POINTER);
  Ref<card::IVampDevice> dev;
  ASSERT_EQ(device_->QueryInterface(card::IID_IVampDevice, dev.Out()), S_OK);
  BSTR path = nullptr;
  ASSERT_EQ(dev->get_DevicePath(&path), S_OK);
  std::wstring p(path);
  SysFreeString(path);
  // The path is put in upper case so that the search does not depend on the case of the letters.
  for (wchar_t& c : p) c = towupper(c);
  EXPECT_NE(p.find(L"SUBSYS_080012AB"), std::wstring::npos);
  Ref<IUnknown> wrong;
  EXPECT_EQ(device_->QueryInterface(card::IID_IVampRegisters, wrong.Out()), E_NOINTERFACE);
  // Starting from 9 shows that the call really writes the zero.
  UINT n = 9;
  Ref<IDispatch> disp;
  ASSERT_EQ(device_->QueryInterface(IID_IDispatch, disp.Out()), S_OK);
  EXPECT_EQ(disp->GetTypeInfoCount(&n), S_OK);
  EXPECT_EQ(n, 0u);
}

TEST_F(Remote, RegisterFile) {
  Ref<card::IVampRegisters> r;
  ASSERT_EQ(registers_->QueryInterface(card::IID_IVampRegisters, r.Out()), S_OK);
  // Register numbers run from 0 to 255, so 256 and -1 are the nearest values outside.
  EXPECT_EQ(r->put_Register(256), E_INVALIDARG);
  EXPECT_EQ(r->put_Register(-1), E_INVALIDARG);
  ASSERT_EQ(r->put_Register(0x10), S_OK);
  const BYTE data[3] = {1, 2, 3};
  long n = 0;
  ASSERT_EQ(r->Write(data, 3, &n), S_OK);
  EXPECT_EQ(n, 3);
  long reg = 0;
  EXPECT_EQ(r->get_Register(&reg), S_OK);
  EXPECT_EQ(reg, 0x13);
  // The write left the selection at 0x13, so 0x10 must be selected again to read the same bytes
  // back.
  ASSERT_EQ(r->put_Register(0x10), S_OK);
  BYTE back[3] = {};
  ASSERT_EQ(r->Read(back, 3, &n), S_OK);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[2], 3);
  // The key register belongs to the receiver: a write does not press a key.
  ASSERT_EQ(r->put_Register(card::kRemoteKeyRegister), S_OK);
  ASSERT_EQ(r->WriteByte(0x33), S_OK);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(r->Read(nullptr, 1, &n), E_POINTER);
  EXPECT_EQ(r->Read(back, -1, &n), E_INVALIDARG);
}

}  // namespace

namespace {

// The empty subclass gives these tests a suite name of their own with the same SetUp and TearDown.
class RemoteQueue : public Remote {};

// A damaged queue (another type in the value) reads as no key, and the next
// key pressed replaces it.
TEST_F(RemoteQueue, DamagedQueueReadsAsEmpty) {
  char name[40] = {};
  GetEnvironmentVariableA("KIVCARD_REMOTE_QUEUE", name, sizeof name);
  HKEY k;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kiv\\Test Card\\Remote", 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &k, nullptr),
            ERROR_SUCCESS);
  const char text[] = "not keys";
  // The size counts the closing zero, 9 bytes in all, as REG_SZ data should.
  ASSERT_EQ(RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(ReadKey(), 0);
  ASSERT_EQ(RunTool("15"), 0);
  EXPECT_EQ(ReadKey(), 15);
  EXPECT_EQ(ReadKey(), 0);
}

TEST_F(RemoteQueue, FullQueueRefusesMoreKeys) {
  std::string many;
  for (int i = 0; i < 256; ++i) many += "7 ";
  ASSERT_EQ(RunTool(many), 0);
  // Exit code 1 means that good keys found no room, while 2 means that the command itself was
  // refused. With 257 keys on one line the answer is 2 even though the queue is already full.
  EXPECT_EQ(RunTool("8"), 1) << "the queue holds 256 keys";
  EXPECT_EQ(RunTool(many + "7"), 2) << "more keys than a queue holds";
  EXPECT_EQ(ReadKey(), 7);
  // One key has been read, so 255 are still waiting when the queue is cleared.
  ASSERT_EQ(RunTool("--clear"), 0);
  EXPECT_EQ(ReadKey(), 0);
}

}  // namespace
