// The configuration window's General sheet (language, log, theme, start-up
// options, the two folders), the Record and General sheets' texts, and the
// values the window keeps in its placement key.
#include "app/forms/config.h"

#include "app/components/form_utils.h"
#include "app/forms/messages_log.h"
#include "app/forms/windows.h"

namespace kiv::app {

// Puts localised texts on the Record and General sheets, keeps two check boxes in the registry,
// and handles the language list and the two folder choices. Texts are looked up by number with an
// English string beside each, and three group captions are copied to their labels, so the group
// has to be set first. A language choice goes to gLocalizer and then to the host, which
// re-localises the windows. Folder buttons share one handler that browses first and then passes
// the path to a per-folder method; only the archive path is checked before it reaches its edit
// box.
void TfKivRearWall::ApplySheetTexts() {
  gbCapturePreset->SetCaption(Localize(1107, "PRESET"));
  Find<forms::Label>("lPreset")->SetCaption(gbCapturePreset->Caption());
  Find<forms::Label>("lSize")->SetCaption(Localize(1108, "SIZE"));
  Find<forms::Label>("lPerformance")->SetCaption(Localize(1109, "Performance"));
  Find<forms::Label>("lQuality")->SetCaption(Localize(1110, "Quality"));
  Find<forms::Label>("lLanguage")->SetCaption(Localize(1111, "Language"));
  sbPresetAdvanced->SetCaption(Localize(1112, "ADVANCED"));
  sbLogCall->SetCaption(Localize(1113, "LOG"));
  gbFolders->SetCaption(Localize(1116, "FOLDERS"));
  Find<forms::Label>("lFolders")->SetCaption(gbFolders->Caption());
  tbPresetPerformance->SetHint(Localize(1129, "Slider for enhancing encoding speed or quality"));
  sbPresetAdvanced->SetHint(Localize(1130, "Open advanced settings dialogs"));
  cbSize->SetHint(Localize(1131, "Select the appropriate resolution for the record file"));
  cbCapturePreset->SetHint(Localize(1132, "Select the desired file format"));
  sbLogCall->SetHint(Localize(1133, "Open Log window which displays all steps and commands made so far"));
  eTimeShiftFolder->SetHint(Localize(1134, "Change path of Timeshift folder"));
  eFilmArchiveFolder->SetHint(Localize(1135, "Change path of Film Archive folder"));
  cbLocale->SetHint(Localize(1136, "Change the language of the KIV's interface and windows"));
  cbShowLogOnError->SetCaption(Localize(1137, "Open log window on error"));
  Find<forms::Label>("lTheme")->SetCaption(Localize(1141, "Theme"));
  gbAdConfig->SetCaption(Localize(1142, "AD DETECTOR"));
  Find<forms::Label>("lAdConfig")->SetCaption(gbAdConfig->Caption());
  cbBorders->SetCaption(Localize(1143, "Check black borders"));
  Find<forms::Label>("lThreshold")->SetCaption(Localize(1144, "Threshold"));
  cbBorders->SetHint(Localize(1145, "If the checkbox is enabled, the ad detection searches for black borders at the "
                                    "top and bottom of the video"));
  seBordersThreshold->SetHint(Localize(1146, "This option enables you to define the threshold for the black color of "
                                             "the borders at the top and bottom margins"));
  cbStartWizard->SetCaption(Localize(1148, "Show actions window at startup"));
  cbEnableScheduler->SetCaption(Localize(1152, "Enable scheduler"));
}

void TfKivRearWall::FormPlacementStateSave(TRegistryEx& reg) {
  reg.WriteInteger("ShowLogOnError", cbShowLogOnError->Checked() ? 1 : 0);
  reg.WriteInteger("ShowStartWizard", cbStartWizard->Checked() ? 1 : 0);
}

// Both options are read with true as the default, so they start out checked when nothing has been
// saved. The value names must match those written by FormPlacementStateSave.
void TfKivRearWall::FormPlacementStateLoad(TRegistryEx& reg) {
  cbShowLogOnError->SetChecked(ReadBoolDef(reg, "ShowLogOnError", true));
  cbStartWizard->SetChecked(ReadBoolDef(reg, "ShowStartWizard", true));
}

void TfKivRearWall::LoadLocales() {
  // While this is set SelectLocale returns at once, so a change notification raised by the filling
  // or by the selection below cannot switch the language.
  filling_locales_ = true;
  cbLocale->Clear();
  long count = 0, current = -1;
  if (gLocalizer && SUCCEEDED(gLocalizer->get_LocalesCount(&count))) {
    for (long i = 0; i < count; ++i) {
      BSTR name = nullptr;
      // A name that cannot be read still gets an empty entry, because the list position is later
      // passed to the engine as the language index. If entry 1 of 3 were skipped, choosing the
      // third language would send 1 instead of 2.
      cbLocale->Add(SUCCEEDED(gLocalizer->get_LocaleName(i, &name)) ? FromBstr(name) : std::string());
      // The caller owns the returned BSTR; SysFreeString accepts null, so a failed read needs no
      // separate branch.
      SysFreeString(name);
    }
    gLocalizer->get_CurrentLocaleIndex(&current);
  }
  // Without a localizer or a language count, current is still -1, which leaves nothing selected.
  cbLocale->SetItemIndex(int(current));
  filling_locales_ = false;
}

// Negative indexes, meaning no selection, are ignored. The engine's language is set before the
// host is called, since the windows fetch their texts again during that call.
void TfKivRearWall::SelectLocale(int index) {
  if (filling_locales_ || !gLocalizer || index < 0) return;
  gLocalizer->put_CurrentLocaleIndex(index);
  if (host_) host_->ApplyLanguage();
}

void TfKivRearWall::SomeSbFolderClick(forms::Control* sender) {
  const std::string path = BrowseForFolder(Handle(), "");
  // An empty path means no folder was chosen, and both edits keep their text.
  if (path.empty()) return;
  if (sender == sbTimeShiftFolder) ChooseTimeShiftFolder(path);
  else ChooseFilmArchiveFolder(path);
}

void TfKivRearWall::ChooseTimeShiftFolder(const std::string& path) {
  if (!path.empty()) eTimeShiftFolder->SetText(path);
}

bool TfKivRearWall::ChooseFilmArchiveFolder(const std::string& path, forms::Edit* edit) {
  if (path.empty()) return false;
  // Zero-filled and one byte longer than the size passed, so the rules get a terminated string,
  // empty if the call fails.
  char windows[MAX_PATH + 1] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  switch (CheckArchiveFolder(path, windows)) {
    case ArchiveFolderCheck::kInsideWindows:
      skins::SkinMessage(this,
                         Localize(1138, "You can not use the Windows folder of system partition as FilmArchive root."),
                         "Information", false, IDI_INFORMATION);
      return false;
    case ArchiveFolderCheck::kWindowsDriveRoot:
      skins::SkinMessage(this, Localize(1139, "You can not use root folder of system partition as FilmArchive root."),
                         "Information", false, IDI_INFORMATION);
      return false;
    case ArchiveFolderCheck::kAskForRoot:
      if (!skins::SkinQuestion(this, Localize(1140, "Are you sure to using root folder as FilmArchive?"),
                               "Confirmation"))
        return false;
      // A confirmed root continues to the same assignment as an accepted folder.
      break;
    case ArchiveFolderCheck::kAccept:
      break;
  }
  (edit ? edit : eFilmArchiveFolder)->SetText(path);
  return true;
}

}  // namespace kiv::app
