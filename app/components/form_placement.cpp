#include "app/components/form_placement.h"

#include "app/components/frame_rules.h"

namespace kiv::app {

bool TRegistryEx::OpenKey(const std::string& path, bool create) {
  CloseKey();
  LONG r = create ? RegCreateKeyExA(root_, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr)
                  : RegOpenKeyExA(root_, path.c_str(), 0, KEY_ALL_ACCESS, &key_);
  if (r != ERROR_SUCCESS) key_ = nullptr;
  return key_ != nullptr;
}

bool TRegistryEx::OpenKeyReadOnly(const std::string& path) {
  CloseKey();
  if (RegOpenKeyExA(root_, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  return key_ != nullptr;
}

void TRegistryEx::CloseKey() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

bool TRegistryEx::ValueExists(const std::string& name) const {
  return key_ && RegQueryValueExA(key_, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool TRegistryEx::ReadInteger(const std::string& name, int* value) const {
  DWORD type = 0, v = 0, size = sizeof v;
  if (!key_ || RegQueryValueExA(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof v)
    return false;
  *value = static_cast<int>(v);
  return true;
}

bool TRegistryEx::ReadString(const std::string& name, std::string* value) const {
  DWORD type = 0, size = 0;
  if (!key_ || RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  std::string s(size, '\0');
  if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(s.data()), &size) != ERROR_SUCCESS)
    return false;
  s.resize(strnlen(s.c_str(), s.size()));
  *value = s;
  return true;
}

bool TRegistryEx::WriteInteger(const std::string& name, int value) {
  DWORD v = static_cast<DWORD>(value);
  return key_ && RegSetValueExA(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v) == ERROR_SUCCESS;
}

bool TRegistryEx::WriteString(const std::string& name, const std::string& value) {
  return key_ && RegSetValueExA(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool TRegistryEx::ReadBinary(const std::string& name, std::vector<BYTE>* value) const {
  DWORD type = 0, size = 0;
  if (!key_ || RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return false;
  std::vector<BYTE> v(size);
  if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, v.data(), &size) != ERROR_SUCCESS) return false;
  v.resize(size);
  *value = std::move(v);
  return true;
}

bool TRegistryEx::WriteBinary(const std::string& name, const std::vector<BYTE>& value) {
  return key_ && RegSetValueExA(key_, name.c_str(), 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size())) ==
                     ERROR_SUCCESS;
}

bool TRegistryEx::DeleteValue(const std::string& name) {
  return key_ && RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS;
}

int ReadIntegerDef(const TRegistryEx& reg, const std::string& name, int def) {
  int v;
  return reg.ReadInteger(name, &v) ? v : def;
}

std::string ReadStringDef(const TRegistryEx& reg, const std::string& name, const std::string& def) {
  std::string v;
  return reg.ReadString(name, &v) ? v : def;
}

bool ReadBoolDef(const TRegistryEx& reg, const std::string& name, bool def) {
  int v;
  return reg.ReadInteger(name, &v) ? v != 0 : def;
}

// ---- TFormPlacement

TFormPlacement::TFormPlacement(forms::Component* owner)
    : forms::Component(owner), form_(dynamic_cast<forms::Form*>(owner)) {
  if (!form_) throw forms::Error("Owner must be TForm!");
  SetName("FormPlacement");
  kept_create_ = form_->OnCreate;
  kept_destroy_ = form_->OnDestroy;
  form_->OnCreate = [this](forms::Form* f) { LoadFormData(f); };
  form_->OnDestroy = [this](forms::Form* f) { SaveFormData(f); };
}

std::string TFormPlacement::GetRegistryPath() const {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return PlacementKeyPath(CompanyName, path, form_->Name());
}

void TFormPlacement::CenterForm() {
  int l, t;
  CentredOrigin(form_->Width(), form_->Height(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), &l, &t);
  form_->SetBounds(l, t, form_->Width(), form_->Height());
}

void TFormPlacement::Load() {
  TRegistryEx reg;
  if (!reg.OpenKey(GetRegistryPath(), false)) {
    CenterForm();
    return;
  }
  int top = ReadIntegerDef(reg, "Top", kPlacementAbsent);
  int left = ReadIntegerDef(reg, "Left", kPlacementAbsent);
  int width = form_->Width(), height = form_->Height();
  if (RestoreSize) {
    int w = ReadIntegerDef(reg, "Width", kPlacementAbsent);
    int h = ReadIntegerDef(reg, "Height", kPlacementAbsent);
    if (w != kPlacementAbsent) width = w;
    if (h != kPlacementAbsent) height = h;
  }
  form_->SetBounds(left != kPlacementAbsent ? left : form_->Left(), top != kPlacementAbsent ? top : form_->Top(),
                   width, height);
  if (PlacementNeedsCentring(form_->Left(), form_->Top(), form_->Width(), form_->Height(),
                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)))
    CenterForm();
  if (OnStateLoad) OnStateLoad(this, reg);
}

void TFormPlacement::LoadFormData(forms::Form* sender) {
  if (!loaded_) {
    struct Mark {
      bool& flag;
      ~Mark() { flag = true; }
    } mark{loaded_};  // set also when a step raised
    Load();
  }
  if (kept_create_) kept_create_(form_);
}

void TFormPlacement::SaveFormData(forms::Form* sender) {
  TRegistryEx reg;
  if (reg.OpenKey(GetRegistryPath(), true)) {
    reg.WriteInteger("Top", form_->Top());
    reg.WriteInteger("Left", form_->Left());
    reg.WriteInteger("Width", form_->Width());
    reg.WriteInteger("Height", form_->Height());
    if (OnStateSave) OnStateSave(this, reg);
    reg.CloseKey();
  }
  if (kept_destroy_) kept_destroy_(form_);
}

}  // namespace kiv::app
