/*
 * Drives the real login dialog against the registry and checks what it loads, shows and stores.
 * Each table row seeds the key, builds the dialog, enters the user's input, ends it by a posted
 * button click and reads the key back. The dialog loads its values while it is being built, so the
 * key must be seeded before that. Further tests cover typed length, the rewriting of an earlier
 * block form, the Windows user name and a password that outlives the process.
 */
#include <gtest/gtest.h>

#include "app/components/tests/test_app.h"
#include "app/forms/security_dlg.h"

namespace kiv::app {
namespace {

// Asks a short-lived dialog for its key instead of repeating the path here. Each call therefore
// also runs the dialog's constructor and its loading of whatever the key holds at that moment.
std::string KeyPath() {
  TfSecurityDlg probe(nullptr);
  return probe.FormPlacement->GetRegistryPath();
}

void ClearKey() { RegDeleteKeyA(HKEY_CURRENT_USER, KeyPath().c_str()); }

// What an earlier version stored: RC2 under a key from the MD5 of the name.
std::vector<BYTE> EarlierBlock(const std::string& user, const std::string& password) {
  // CRYPT_VERIFYCONTEXT needs no stored key container, which fits a key that is derived and used
  // just here.
  HCRYPTPROV prov = 0;
  EXPECT_TRUE(CryptAcquireContextA(&prov, nullptr, MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));
  HCRYPTHASH hash = 0;
  HCRYPTKEY key = 0;
  EXPECT_TRUE(CryptCreateHash(prov, CALG_MD5, 0, 0, &hash));
  EXPECT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>(user.data()), static_cast<DWORD>(user.size()), 0));
  // The key follows from the hash alone, so the same name gives the same key each time. The flags
  // name no key length, so the provider's default applies and the choice of provider affects the
  // bytes.
  EXPECT_TRUE(CryptDeriveKey(prov, CALG_RC2, hash, CRYPT_EXPORTABLE, &key));
  std::vector<BYTE> buf(password.begin(), password.end());
  // Padding makes the result longer than the text, up to one 8-byte block more; 10 characters
  // become 16 bytes. The 16 extra bytes leave room for that.
  buf.resize(password.size() + 16);
  DWORD len = static_cast<DWORD>(password.size());
  // On entry len is the length of the text, on return that of the encrypted data. TRUE marks the
  // last piece and adds the padding.
  EXPECT_TRUE(CryptEncrypt(key, 0, TRUE, 0, buf.data(), &len, static_cast<DWORD>(buf.size())));
  buf.resize(len);
  // Key and hash belong to the provider and are destroyed before it is released.
  CryptDestroyKey(key);
  CryptDestroyHash(hash);
  CryptReleaseContext(prov, 0);
  return buf;
}

enum class Block { kNone, kProtected, kEarlier, kGarbage };

// Builds the state a dialog will find. A negative flag, a null user and Block::kNone each leave
// their value out altogether, which is not the same as storing 0 or an empty text.
void Seed(int flag, const char* user, Block block, const std::string& password) {
  ClearKey();
  TRegistryEx reg;
  ASSERT_TRUE(reg.OpenKey(KeyPath(), true));
  if (flag >= 0) reg.WriteInteger("RememberFlag", flag);
  if (user) reg.WriteString("accname", user);
  std::vector<BYTE> data;
  switch (block) {
    // Returns before the write below, so that no block exists rather than an empty one.
    case Block::kNone: return;
    case Block::kProtected: ASSERT_TRUE(ProtectPassword(password, &data)); break;
    case Block::kEarlier: data = EarlierBlock(user ? user : "", password); break;
    // Nine bytes are not a whole number of RC2's 8-byte blocks, so the earlier form cannot read
    // them either.
    case Block::kGarbage: data = {1, 2, 3, 4, 5, 6, 7, 8, 9}; break;
  }
  reg.WriteBinary("accdata", data);
}

struct Stored {
  int flag;  // -1: missing
  std::string user;
  bool has_block;
  std::string password;  // what the block unprotects to
};

// Reads the key back without going through the dialog's fields. A missing key comes back as flag
// -1 with nothing else set.
Stored Read() {
  TRegistryEx reg;
  Stored s{-1, "", false, ""};
  if (!reg.OpenKey(KeyPath(), false)) return s;
  s.flag = ReadIntegerDef(reg, "RememberFlag", -1);
  s.user = ReadStringDef(reg, "accname", "");
  std::vector<BYTE> block;
  s.has_block = reg.ReadBinary("accdata", &block);
  if (s.has_block) {
    // EXPECT and not ASSERT, because a fatal check returns without a value and this function has
    // one to return.
    EXPECT_TRUE(UnprotectPassword(block, &s.password)) << "a stored block is always protected";
  }
  return s;
}

int RunModal(TfSecurityDlg& d, forms::Button* b) {
  // The click is posted, not sent, so it waits in the queue until the modal loop runs. ShowModal
  // then ends as it would for a user.
  d.OnShow = [b](forms::Form*) { PostMessageA(b->Handle(), BM_CLICK, 0, 0); };
  return d.ShowModal();
}

// One row: what the registry holds, what the dialog shows, what the user does
// and how it ends, and what the registry holds afterwards.
struct Case {
  const char* what;
  int flag;
  const char* user;
  Block block;
  std::string password;
  // shown after creation
  std::string shown_user, shown_password;
  bool shown_ticked;
  // the user's input (null: leave as shown) and the way out
  const char* type_user;
  // Null leaves the box as the dialog filled it, while an empty text clears it.
  const char* type_password;
  // The state the box must have at the end, not whether it is clicked.
  bool tick;
  bool ok;
  Stored after;
};

const std::string k64(64, 'p');

// Some results are easy to get wrong. Leaving the box unticked drops the block and sets the flag
// to 0 but keeps the old name, even when another was typed. A tick with an empty name is stored as
// 0. An unreadable block still shows the name, with the box unticked although the flag is 1.
const Case kCases[] = {
    {"first use", -1, nullptr, Block::kNone, "", "", "", false, "DOM\\ann", "secret", true, true,
     {1, "DOM\\ann", true, "secret"}},
    {"remembered, read back", 1, "DOM\\ann", Block::kProtected, "secret", "DOM\\ann", "secret", true, nullptr, nullptr,
     true, true, {1, "DOM\\ann", true, "secret"}},
    {"64 characters whole", 1, "DOM\\ann", Block::kProtected, k64, "DOM\\ann", k64, true, nullptr, nullptr, true, true,
     {1, "DOM\\ann", true, k64}},
    {"flag off loads nothing", 0, "DOM\\ann", Block::kProtected, "secret", "", "", false, "DOM\\bob", "pw", false,
     true, {0, "DOM\\ann", false, ""}},
    {"ticked with an empty name", -1, nullptr, Block::kNone, "", "", "", false, "", "pw", true, true,
     {0, "", false, ""}},
    {"unticked after a remembered one", 1, "DOM\\ann", Block::kProtected, "secret", "DOM\\ann", "secret", true,
     nullptr, nullptr, false, true, {0, "DOM\\ann", false, ""}},
    {"cancel changes nothing", 1, "DOM\\ann", Block::kProtected, "secret", "DOM\\ann", "secret", true, "DOM\\bob",
     "other", false, false, {1, "DOM\\ann", true, "secret"}},
    {"block readable neither way", 1, "DOM\\ann", Block::kGarbage, "", "DOM\\ann", "", false, nullptr, "new", true,
     true, {1, "DOM\\ann", true, "new"}},
    {"remembered name without a block", 1, "DOM\\ann", Block::kNone, "", "DOM\\ann", "", false, nullptr, nullptr,
     false, false, {1, "DOM\\ann", false, ""}},
};

TEST(SecurityDlg, LoadAndSaveTable) {
  test::InitApp();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Seed(c.flag, c.user, c.block, c.password);
    {
      TfSecurityDlg d(nullptr);
      ASSERT_TRUE(d.cbRemember->Enabled()) << "the base provider is there";
      EXPECT_EQ(d.eUser->Text(), c.shown_user);
      EXPECT_EQ(d.ePassword->Text(), c.shown_password);
      EXPECT_EQ(d.cbRemember->Checked(), c.shown_ticked);
      if (c.type_user) d.eUser->SetText(c.type_user);
      if (c.type_password) d.ePassword->SetText(c.type_password);
      // BM_CLICK toggles the box, so it is sent just when the shown state differs from the wanted
      // one.
      if (d.cbRemember->Checked() != c.tick) SendMessageA(d.cbRemember->Handle(), BM_CLICK, 0, 0);
      ASSERT_EQ(d.cbRemember->Checked(), c.tick);
      EXPECT_EQ(RunModal(d, c.ok ? d.btnOk : d.btnCancel), c.ok ? forms::mrOk : forms::mrCancel);
    }
    // Read after the inner block, when the dialog has been destroyed, so that anything it still
    // writes at its end is included.
    Stored s = Read();
    EXPECT_EQ(s.flag, c.after.flag);
    EXPECT_EQ(s.user, c.after.user);
    EXPECT_EQ(s.has_block, c.after.has_block);
    EXPECT_EQ(s.password, c.after.password);
  }
  ClearKey();
}

TEST(SecurityDlg, PasswordIsMaskedAndHeldToSixtyFourTyped) {
  test::InitApp();
  ClearKey();
  {
    TfSecurityDlg d(nullptr);
    EXPECT_EQ(SendMessageA(d.ePassword->Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_EQ(GetWindowTextLengthA(d.eUser->Handle()), 0);
    // Sent as key characters on purpose: an edit control's limit holds back typing but not text
    // set by the program.
    for (int i = 0; i < 70; ++i) SendMessageA(d.ePassword->Handle(), WM_CHAR, 'a' + i % 26, 0);
    EXPECT_EQ(d.ePassword->Text().size(), 64u) << "typing stops at 64 characters";
    d.eUser->SetText("DOM\\ann");
    SendMessageA(d.cbRemember->Handle(), BM_CLICK, 0, 0);
    RunModal(d, d.btnOk);
  }
  // The first 64 of the 70 characters, the alphabet twice and then "a" to "l". The changing
  // letters would also reveal a password that lost its beginning instead of its end.
  std::string typed;
  for (int i = 0; i < 64; ++i) typed += static_cast<char>('a' + i % 26);
  TfSecurityDlg again(nullptr);
  EXPECT_EQ(again.ePassword->Text(), typed);
  EXPECT_EQ(Read().password, typed);
  ClearKey();
}

// A block in the earlier form is rewritten protected as soon as it is read,
// also when the dialog is then cancelled.
TEST(SecurityDlg, EarlierFormIsRewrittenOnFirstRead) {
  test::InitApp();
  std::vector<BYTE> earlier = EarlierBlock("DOM\\ann", "old secret");
  std::string check;
  // Makes sure the sample really is in the earlier form; if it could be unprotected already, the
  // rest would prove nothing.
  ASSERT_FALSE(UnprotectPassword(earlier, &check));
  Seed(1, "DOM\\ann", Block::kEarlier, "old secret");
  {
    TfSecurityDlg d(nullptr);
    EXPECT_EQ(d.ePassword->Text(), "old secret");
    EXPECT_TRUE(d.cbRemember->Checked());
    EXPECT_EQ(RunModal(d, d.btnCancel), forms::mrCancel);
  }
  TRegistryEx reg;
  ASSERT_TRUE(reg.OpenKey(KeyPath(), false));
  std::vector<BYTE> now;
  ASSERT_TRUE(reg.ReadBinary("accdata", &now));
  // Seed encrypted the same text under the same name and so stored these very bytes. A difference
  // means that the block was written anew.
  EXPECT_NE(now, earlier) << "the earlier block is gone";
  ASSERT_TRUE(UnprotectPassword(now, &check));
  EXPECT_EQ(check, "old secret");
  EXPECT_EQ(ReadIntegerDef(reg, "RememberFlag", -1), 1);
  reg.CloseKey();
  TfSecurityDlg next(nullptr);
  EXPECT_EQ(next.ePassword->Text(), "old secret");
  ClearKey();
}

TEST(SecurityDlg, WindowsUserNameComesFromTheSystemFolder) {
  std::string name = SamCompatibleUserName();
  ASSERT_FALSE(name.empty());
  EXPECT_NE(name.find('\\'), std::string::npos) << name;
  char user[257] = {};
  // In and out parameter: GetUserNameA takes the room in the buffer here, including the final
  // zero.
  DWORD n = sizeof user;
  ASSERT_TRUE(GetUserNameA(user, &n));
  // The part after the backslash must be the plain user name, in the same case.
  EXPECT_EQ(name.substr(name.find('\\') + 1), user);
}

}  // namespace
}  // namespace kiv::app

namespace kiv::app {
namespace {

// 64 different characters, so that a lost, repeated or swapped one changes the text.
const char kSixtyFour[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_";

// The two halves of the next test, each run in a process of its own.
TEST(SecurityDlgRun, DISABLED_Remember) {
  test::InitApp();
  TfSecurityDlg d(nullptr);
  d.eUser->SetText("DOM\\ann");
  for (const char* p = kSixtyFour; *p; ++p) SendMessageA(d.ePassword->Handle(), WM_CHAR, *p, 0);
  // The box starts ticked if something was remembered before, and a click would then untick it.
  if (!d.cbRemember->Checked()) SendMessageA(d.cbRemember->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(RunModal(d, d.btnOk), forms::mrOk);
}

TEST(SecurityDlgRun, DISABLED_Recall) {
  test::InitApp();
  TfSecurityDlg d(nullptr);
  EXPECT_EQ(d.eUser->Text(), "DOM\\ann");
  EXPECT_EQ(d.ePassword->Text(), kSixtyFour);
  EXPECT_TRUE(d.cbRemember->Checked());
}

// Runs one test of this same program in a new process and returns its exit code, 0 for success.
// 1000 means that it could not be started. After 60 seconds without an end the code is that of a
// running process, which is not 0 and fails the caller's check.
DWORD RunSelf(const char* test) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  // The quotes keep a program path with blanks in one piece. The tests are marked DISABLED_ to
  // stay out of a normal run, so the extra switch is needed to run them.
  std::string cmd = std::string("\"") + self + "\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 1000;
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 1001;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

TEST(SecurityDlg, SixtyFourCharacterPasswordSurvivesTheProgram) {
  // The array also holds the final zero, which is not part of the password.
  ASSERT_EQ(sizeof kSixtyFour - 1, 64u);
  ClearKey();
  // Fatal on failure, since without a stored password the second process has nothing to recall.
  ASSERT_EQ(RunSelf("SecurityDlgRun.DISABLED_Remember"), 0u);
  EXPECT_EQ(Read().password, kSixtyFour);
  EXPECT_EQ(RunSelf("SecurityDlgRun.DISABLED_Recall"), 0u) << "a new run shows it whole";
  ClearKey();
}

}  // namespace
}  // namespace kiv::app
