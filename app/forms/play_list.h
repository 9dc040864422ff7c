// The play list window: the ordered files that File mode plays, the current
// one marked in red, next and previous with the main window's loop flag,
// ".kpl" play lists (nested ones too), "playlist.ini" in the configuration
// folder between runs, drops from the shell and from the film list, and
// reordering by buttons or by dragging.
#ifndef KIV_APP_FORMS_PLAY_LIST_H
#define KIV_APP_FORMS_PLAY_LIST_H

#include "app/components/ext_drag_drop.h"
#include "app/components/form_placement.h"
#include "app/forms/player_host.h"
#include "app/forms/windows.h"
#include "platform/forms/actions.h"
#include "platform/forms/list_view.h"
#include "platform/skins/skins.h"

namespace kiv::app {

class TfKivPlayList : public forms::Form {
 public:
  TfKivPlayList(forms::Component* owner, TKivPlayerHost* host);
  ~TfKivPlayList() override;

  void ApplyLanguage();
  // Appends an entry without looking at the extension.
  void AddFile(const std::string& path);
  // Play lists are expanded in place (each list once), media files become
  // entries, anything else is ignored.
  void AddEntries(const std::vector<std::string>& paths, bool replace);
  void LoadPlayList(const std::string& path, bool replace);
  void SavePlayList(const std::string& path);
  int GetCurrentIndex() const;
  void SetCurrentIndex(int index);
  // The entry's full path: its folder and its caption without the number.
  std::string EntryPath(int index) const;
  int Count() const { return lvFilesToPlay->Count(); }

  void aPlayItemExecute(forms::Action*);
  void aNextTrackExecute(forms::Action*);
  void aPreviousTrackExecute(forms::Action*);
  void aOpenFilesExecute(forms::Action*);
  void aSaveListExecute(forms::Action*);
  void aMoveItemsUpExecute(forms::Action*);
  void aMoveItemsDownExecute(forms::Action*);
  void aRemoveItemsExecute(forms::Action*);
  // Files from the shell: folders (reported first) are walked, then the files.
  void ExtDragDropFolderNotAccepted(TExtDragDrop*, const std::string& folder);
  void ExtDragDropDropped(TExtDragDrop*, const std::vector<std::string>& files, int count, int x, int y);
  // An in-program drag from the list itself or from the film list "lvFilms".
  bool lvFilesToPlayDragOver(forms::Control* source);
  void lvFilesToPlayDragDrop(forms::Control* source, int x, int y);
  void UpdateActions();

  bool Loop = false;
  int DragStartIndex = -1;
  forms::ListView* lvFilesToPlay;
  forms::SpeedButton *sbPlay, *sbStop, *sbOpen, *sbSaveList, *sbItemsUp, *sbItemsDown, *sbDelete, *sbSortList,
      *sbSortDetail, *sbSortTumb;
  forms::Action *aPlayItem, *aRemoveItems, *aOpenFiles, *aPreviousTrack, *aNextTrack, *aMoveItemsUp,
      *aMoveItemsDown, *aSaveList, *aPause, *aStop, *aLoadList;
  forms::PopupMenu* PopupMenu;
  forms::OpenDialog OpenDialog;
  forms::SaveDialog SaveListDialog;
  TExtDragDrop* ExtDragDrop;
  skins::SkinForm* SkinForm;
  TFormPlacement* FormPlacement;

 private:
  void WalkFolder(const std::string& folder);
  void MoveItems(bool up);
  void SetViewStyle(forms::ViewStyle v);
  void KeyDown(WORD& key, int shift);

  TKivPlayerHost* host_;
  HICON picture_ = nullptr;
  // Unplayable entries met one after another: a whole pass of them stops.
  int failed_in_a_row_ = 0;
};

}  // namespace kiv::app

#endif
