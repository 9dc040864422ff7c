// The main window's side of the first-run wizard: what the wizard reads and
// sets of the main window, and the first launch itself.
#include "app/components/globals.h"
#include "app/forms/first_run.h"
#include "app/forms/windows.h"
#include "app/main/main_window.h"

namespace kiv::app {

void TfKivMain::GetFolders(std::string& time_shift, std::string& film_archive) const {
  time_shift = TimeShiftFolder;
  film_archive = FilmArchiveFolder;
}

void TfKivMain::SetFolders(const std::string& time_shift, const std::string& film_archive) {
  TimeShiftFolder = time_shift;
  FilmArchiveFolder = film_archive;
}

TfKivChannels* TfKivMain::ChannelWindow() const { return fKivChannels; }

void TfKivMain::RunFirstLaunch() {
  // A cancelled wizard has put the old folders back itself; they are not
  // stored again and the archive keeps its root.
  if (ShowFirstRunWizard(fKivRearWall, this) != forms::mrCancel && gFilmArchive) {
    SaveFolders();
    BSTR b = ToBstr(FilmArchiveFolder);
    gFilmArchive->put_RootFolder(b);
    SysFreeString(b);
    gFilmArchive->Refresh();
  }
  CreateDefaultCategories();
}

}  // namespace kiv::app
