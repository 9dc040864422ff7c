#include "app/forms/security_dlg.h"

#include "app/components/globals.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Label>, "Label1", nullptr, 12, 14, 90, 16, "User Name"},
    {forms::Make<forms::Edit>, "eUser", nullptr, 106, 10, 200, 22},
    {forms::Make<forms::Label>, "Label2", nullptr, 12, 44, 90, 16, "Password"},
    {forms::Make<forms::Edit>, "ePassword", nullptr, 106, 40, 200, 22},
    {forms::Make<forms::CheckBox>, "cbRemember", nullptr, 106, 70, 200, 18, "Remember my password"},
    {forms::Make<forms::Button>, "btnOk", nullptr, 140, 98, 80, 24, "OK"},
    {forms::Make<forms::Button>, "btnCancel", nullptr, 226, 98, 80, 24, "Cancel"},
};

// The earlier form's blocks were read into a buffer of 260 bytes.
constexpr size_t kEarlierBlockMax = 259;

}  // namespace

bool ProtectPassword(const std::string& password, std::vector<BYTE>* block) {
  DATA_BLOB in = {static_cast<DWORD>(password.size()), reinterpret_cast<BYTE*>(const_cast<char*>(password.data()))};
  DATA_BLOB out = {};
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  block->assign(out.pbData, out.pbData + out.cbData);
  LocalFree(out.pbData);
  return true;
}

bool UnprotectPassword(const std::vector<BYTE>& block, std::string* password) {
  if (block.empty()) return false;
  DATA_BLOB in = {static_cast<DWORD>(block.size()), const_cast<BYTE*>(block.data())};
  DATA_BLOB out = {};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  password->assign(reinterpret_cast<char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return true;
}

bool DecryptEarlierForm(HCRYPTPROV provider, const std::string& user, const std::vector<BYTE>& block,
                        std::string* password) {
  if (!provider || block.empty()) return false;
  BYTE buffer[kEarlierBlockMax + 1] = {};
  DWORD length = static_cast<DWORD>(std::min(block.size(), kEarlierBlockMax));
  memcpy(buffer, block.data(), length);
  HCRYPTHASH hash = 0;
  HCRYPTKEY key = 0;
  bool ok = CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) &&
            CryptHashData(hash, reinterpret_cast<const BYTE*>(user.data()), static_cast<DWORD>(user.size()), 0) &&
            CryptDeriveKey(provider, CALG_RC2, hash, CRYPT_EXPORTABLE, &key) &&
            CryptDecrypt(key, 0, TRUE, 0, buffer, &length);
  if (key) CryptDestroyKey(key);
  if (hash) CryptDestroyHash(hash);
  if (ok) password->assign(reinterpret_cast<char*>(buffer), std::min<size_t>(length, kEarlierBlockMax));
  SecureZeroMemory(buffer, sizeof buffer);
  return ok;
}

std::string SamCompatibleUserName() {
  OSVERSIONINFOA v = {sizeof v};
  if (!GetVersionExA(&v) || v.dwMajorVersion < 5) return "";
  // Loaded from the system folder only, never found by search.
  char dir[MAX_PATH] = {};
  UINT n = GetSystemDirectoryA(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "";
  HMODULE lib = LoadLibraryExA((std::string(dir) + "\\Secur32.dll").c_str(), nullptr, 0);
  if (!lib) return "";
  using GetUserNameExAFn = BOOLEAN(WINAPI*)(int, LPSTR, PULONG);
  auto get = reinterpret_cast<GetUserNameExAFn>(reinterpret_cast<void*>(GetProcAddress(lib, "GetUserNameExA")));
  std::string name;
  if (get) {
    char buffer[257] = {};
    ULONG size = sizeof buffer;
    if (get(2 /* NameSamCompatible */, buffer, &size)) name = buffer;
  }
  FreeLibrary(lib);
  return name;
}

TfSecurityDlg::TfSecurityDlg(forms::Component* owner) : forms::Form(owner, "TfSecurityDlg") {
  SetName("fSecurityDlg");
  new skins::SkinForm(this, "Dialog");
  SetBorderStyle(forms::BorderStyle::kDialog);
  SetMinimizeBox(false);
  forms::BuildLayout(*this, kLayout);
  Label1 = Find<forms::Label>("Label1");
  Label2 = Find<forms::Label>("Label2");
  eUser = Find<forms::Edit>("eUser");
  ePassword = Find<forms::Edit>("ePassword");
  cbRemember = Find<forms::CheckBox>("cbRemember");
  btnOk = Find<forms::Button>("btnOk");
  btnCancel = Find<forms::Button>("btnCancel");
  btnOk->SetModalResult(forms::mrOk);
  btnCancel->SetModalResult(forms::mrCancel);
  ePassword->SetMaxLength(64);
  ePassword->SetPasswordChar('*');
  FormPlacement = new TFormPlacement(this);
  FormPlacement->CompanyName = "Brindlecast";
  FormPlacement->RestoreSize = false;
  FormPlacement->OnStateLoad = [this](TFormPlacement* p, TRegistryEx& r) { FormPlacementStateLoad(p, r); };
  FormPlacement->OnStateSave = [this](TFormPlacement* p, TRegistryEx& r) { FormPlacementStateSave(p, r); };
  SetClientSize(318, 132);
  ApplyLanguage();
  eUser->SetText("");
  if (!CryptAcquireContextA(&FCryptProvider, nullptr, MS_DEF_PROV_A, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
    FCryptProvider = 0;
  if (!FCryptProvider) cbRemember->SetEnabled(false);
  Create();
  CenterOnScreen();
}

TfSecurityDlg::~TfSecurityDlg() {
  RaiseDestroy();
  if (FCryptProvider) CryptReleaseContext(FCryptProvider, 0);
}

void TfSecurityDlg::ApplyLanguage() {
  SetCaption(Localize(3200, "RUN THIS TASK AS..."));
  Label1->SetCaption(Localize(3201, "User Name"));
  Label2->SetCaption(Localize(3202, "Password"));
  cbRemember->SetCaption(Localize(3203, "Remember my password"));
}

void TfSecurityDlg::FormPlacementStateLoad(TFormPlacement*, TRegistryEx& reg) {
  if (!cbRemember->Enabled()) return;
  cbRemember->SetChecked(ReadBoolDef(reg, "RememberFlag", false));
  if (!cbRemember->Checked()) return;
  eUser->SetText(ReadStringDef(reg, "accname", ""));
  bool restored = false;
  std::vector<BYTE> block;
  if (!eUser->Text().empty() && reg.ReadBinary("accdata", &block)) {
    std::string password;
    if (UnprotectPassword(block, &password)) {
      restored = true;
    } else if (DecryptEarlierForm(FCryptProvider, eUser->Text(), block, &password)) {
      restored = true;
      // The earlier form is as good as clear text (its key comes from the
      // name stored beside it): it is replaced now, whatever the user does
      // with the dialog, and removed when it cannot be protected.
      std::vector<BYTE> fresh;
      if (!ProtectPassword(password, &fresh) || !reg.WriteBinary("accdata", fresh)) reg.DeleteValue("accdata");
    }
    if (restored) ePassword->SetText(password);
    SecureZeroMemory(password.data(), password.size());
  }
  cbRemember->SetChecked(restored);
}

void TfSecurityDlg::FormPlacementStateSave(TFormPlacement*, TRegistryEx& reg) {
  if (GetModalResult() != forms::mrOk) return;
  bool remember = cbRemember->Enabled() && cbRemember->Checked();
  if (remember) {
    std::string user = eUser->Text();
    reg.WriteString("accname", user);
    std::vector<BYTE> block;
    remember = !user.empty() && ProtectPassword(ePassword->Text(), &block) && reg.WriteBinary("accdata", block);
  }
  if (!remember && reg.ValueExists("accdata")) reg.DeleteValue("accdata");
  cbRemember->SetChecked(remember);
  reg.WriteInteger("RememberFlag", remember ? 1 : 0);
}

}  // namespace kiv::app
