// Window placement memory: a form's bounds, and values of its own, under one
// HKEY_CURRENT_USER key per form (see PlacementKeyPath).
#ifndef KIV_APP_COMPONENTS_FORM_PLACEMENT_H
#define KIV_APP_COMPONENTS_FORM_PLACEMENT_H

#include "platform/forms/control.h"

namespace kiv::app {

// The program's registry access: HKEY_CURRENT_USER, full access.
class TRegistryEx {
 public:
  TRegistryEx() = default;
  ~TRegistryEx() { CloseKey(); }
  TRegistryEx(const TRegistryEx&) = delete;
  TRegistryEx& operator=(const TRegistryEx&) = delete;
  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY k) { root_ = k; }
  bool OpenKey(const std::string& path, bool create);
  bool OpenKeyReadOnly(const std::string& path);
  void CloseKey();
  bool ValueExists(const std::string& name) const;
  // Each false when the value is missing or of another type.
  bool ReadInteger(const std::string& name, int* value) const;
  bool ReadString(const std::string& name, std::string* value) const;
  bool WriteInteger(const std::string& name, int value);
  bool WriteString(const std::string& name, const std::string& value);
  // Binary values; ReadBinary is false for a missing value or another type.
  bool ReadBinary(const std::string& name, std::vector<BYTE>* value) const;
  bool WriteBinary(const std::string& name, const std::vector<BYTE>& value);
  bool DeleteValue(const std::string& name);

 private:
  HKEY root_ = HKEY_CURRENT_USER;
  HKEY key_ = nullptr;
};

int ReadIntegerDef(const TRegistryEx& reg, const std::string& name, int def);
std::string ReadStringDef(const TRegistryEx& reg, const std::string& name, const std::string& def);
bool ReadBoolDef(const TRegistryEx& reg, const std::string& name, bool def);

// Dropped on a form: loads the stored bounds in the form's OnCreate (before
// the form's own handler) and saves them in its OnDestroy.
class TFormPlacement : public forms::Component {
 public:
  // Raises forms::Error("Owner must be TForm!") when owner is not a form.
  explicit TFormPlacement(forms::Component* owner);

  std::string CompanyName;
  bool RestoreSize = false;
  std::function<void(TFormPlacement*, TRegistryEx&)> OnStateLoad, OnStateSave;

  void LoadFormData(forms::Form* sender);
  void SaveFormData(forms::Form* sender);
  void CenterForm();
  std::string GetRegistryPath() const;
  forms::Form* GetForm() const { return form_; }

 private:
  void Load();
  forms::Form* form_;
  std::function<void(forms::Form*)> kept_create_, kept_destroy_;
  bool loaded_ = false;
};

}  // namespace kiv::app

#endif
