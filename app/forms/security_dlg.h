// The run-as account dialog: the Windows account the Task Scheduler runs a
// task under. The user name and password can be remembered for the next time,
// per Windows user, in the dialog's placement key; the password only ever
// protected by the Data Protection API for the current user.
#ifndef KIV_APP_FORMS_SECURITY_DLG_H
#define KIV_APP_FORMS_SECURITY_DLG_H

#include "app/components/form_placement.h"
#include "platform/forms/controls.h"
#include "platform/forms/edit.h"

#include <wincrypt.h>

namespace kiv::app {

class TfSecurityDlg : public forms::Form {
 public:
  explicit TfSecurityDlg(forms::Component* owner);
  ~TfSecurityDlg() override;

  void ApplyLanguage();
  void FormPlacementStateLoad(TFormPlacement* sender, TRegistryEx& reg);
  void FormPlacementStateSave(TFormPlacement* sender, TRegistryEx& reg);

  forms::Label *Label1, *Label2;
  forms::Edit *eUser, *ePassword;
  forms::CheckBox* cbRemember;
  forms::Button *btnOk, *btnCancel;
  TFormPlacement* FormPlacement;
  HCRYPTPROV FCryptProvider = 0;
};

// The password's characters protected for the current user (no entropy, no
// prompt), and back. False when the platform refuses.
bool ProtectPassword(const std::string& password, std::vector<BYTE>* block);
bool UnprotectPassword(const std::vector<BYTE>& block, std::string* password);
// A block in the form written by earlier versions: RC2 under a key derived
// from the MD5 digest of the user name. At most 259 bytes are read.
bool DecryptEarlierForm(HCRYPTPROV provider, const std::string& user, const std::vector<BYTE>& block,
                        std::string* password);

// The current Windows user as "DOMAIN\user", from Secur32.dll in the system
// folder; empty when it cannot be told.
std::string SamCompatibleUserName();

}  // namespace kiv::app

#endif
