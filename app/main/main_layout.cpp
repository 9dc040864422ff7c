/*
 * Creates the main window's controls from one constant table and gives them their texts from a
 * second. The control name is the key that ties everything together: rows name their parent by it,
 * texts find their control by it, and the window's other code looks controls up by it, so a
 * renamed control must be renamed in all these places. BuildMainLayout has to run before
 * ApplyMainTexts, which uses the two mode buttons without testing that they exist. ApplyMainTexts
 * makes no controls and simply overwrites captions and hints, so it can be run again on the same
 * form.
 */
#include "app/main/main_layout.h"

#include "app/components/globals.h"

namespace kiv::app {
namespace {

using forms::Make;
using forms::SpeedButton;
using forms::Label;
using forms::Panel;
using forms::kHidden;
using forms::kDisabled;
using forms::kAllowAllUp;
using forms::kAutoRepeat;
using forms::kCentre;
using forms::kTransparent;

// clang-format off
const forms::ControlDef kLayout[] = {
    // Toolbox
    {Make<Panel>, "pScroller", nullptr, 0, 0, 126, 53, "", 0, 0, "HeaderPanel"},
    {Make<Label>, "lCaptionToolbox", "pScroller", 14, 1, 98, 13, "toolbox", 0, kCentre | kTransparent, "Caption"},
    {Make<SpeedButton>, "sbFilmArchive", "pScroller", 15, 15, 32, 30, "Film", 0, 0, "Button"},
    {Make<SpeedButton>, "sbEPG", "pScroller", 47, 15, 32, 30, "Timer", 0, 0, "Button"},
    {Make<SpeedButton>, "sbPlayListToggle", "pScroller", 79, 15, 32, 30, "List", 0, kDisabled, "Button"},
    {Make<SpeedButton>, "sbDvdAuthor", "pScroller", 111, 15, 32, 30, "Disc", 0, kHidden, "Button"},
    {Make<SpeedButton>, "sbHelp", "pScroller", 143, 15, 32, 30, "?", 0, kHidden, "Button"},
    {Make<SpeedButton>, "sbScrollPanelLeft", "pScroller", 2, 15, 12, 30, "<", 0, 0, "Button"},
    {Make<SpeedButton>, "sbScrollPanelRight", "pScroller", 112, 15, 12, 30, ">", 0, 0, "Button"},
    // Indicator panel
    {Make<Panel>, "pIndicator", nullptr, 128, 0, 272, 53, "", 0, 0, "IndicatorPanel"},
    {Make<Label>, "lCaptionTime", "pIndicator", 6, 1, 80, 12, "time", 0, kTransparent, "Caption"},
    {Make<Label>, "lTime1", "pIndicator", 6, 12, 96, 24, "00:00:00", 0, kTransparent, "BigTime"},
    {Make<Label>, "lTime2", "pIndicator", 6, 24, 60, 12, "00:00:00", 0, kHidden | kTransparent},
    {Make<Label>, "lCaptionMode", "pIndicator", 104, 1, 66, 12, "mode", 0, kTransparent, "Caption"},
    {Make<Label>, "lMode", "pIndicator", 104, 12, 70, 26, "OFF", 0, kTransparent, "Mode"},
    {Make<Label>, "lCaptionChannels", "pIndicator", 178, 1, 90, 12, "channels", 0, kTransparent, "Caption"},
    {Make<Label>, "lChannel", "pIndicator", 178, 12, 40, 18, "", 0, kHidden | kTransparent},
    {Make<Label>, "lChannelName", "pIndicator", 178, 26, 90, 13, "", 0, kTransparent},
    {Make<Label>, "lDisk", "pIndicator", 6, 38, 18, 13, "HD", 0, kTransparent},
    {Make<Label>, "lFreeDiskTime", "pIndicator", 26, 38, 70, 13, "00:00:00", 0, kTransparent},
    {Make<TTeIndicator>, "bcbPlayList", "pIndicator", 104, 41, 26, 10, "", 0, kDisabled},
    {Make<TTeIndicator>, "bcbTimeShift", "pIndicator", 132, 41, 26, 10, "", 0, kDisabled},
    {Make<TTeIndicator>, "bcbRecord", "pIndicator", 160, 41, 26, 10, "", 0, kDisabled},
    {Make<TTeIndicator>, "bcbPlay", "pIndicator", 188, 41, 26, 10, "", 0, kDisabled},
    {Make<TTeIndicator>, "bcbTimer", "pIndicator", 216, 41, 26, 10, "", 0, kDisabled},
    {Make<TTeIndicator>, "bcbTv", "pIndicator", 244, 41, 24, 10, "", 0, kDisabled},
    // Mode buttons
    {Make<SpeedButton>, "sbRecorderToggle", nullptr, 402, 3, 62, 23, "vcr ", 2, kDisabled, "ModeButton"},
    {Make<SpeedButton>, "sbPlayerToggle", nullptr, 402, 28, 62, 23, "file ", 2, 0, "ModeButton"},
    {Make<TTeRadioIndicator>, "sbIndicatorVcr", nullptr, 467, 6, 18, 18, "", 0, kDisabled},
    {Make<TTeRadioIndicator>, "sbIndicatorFile", nullptr, 467, 31, 18, 18, "", 0, kDisabled},
    {Make<SpeedButton>, "sbConfigureToggle", nullptr, 490, 3, 54, 48, "Setup", 0, 0, "ModeButton"},
    // Transport
    {Make<SpeedButton>, "sbPrevious", nullptr, 4, 57, 24, 18, "|<", 0, 0, "Button"},
    {Make<SpeedButton>, "sbFastBackward", nullptr, 28, 57, 24, 18, "<<", 0, kAutoRepeat, "Button"},
    {Make<SpeedButton>, "sbPlay", nullptr, 52, 57, 24, 18, ">", 6, kAllowAllUp, "Button"},
    {Make<SpeedButton>, "sbFastForward", nullptr, 76, 57, 24, 18, ">>", 0, kAutoRepeat, "Button"},
    {Make<SpeedButton>, "sbNext", nullptr, 100, 57, 24, 18, ">|", 0, 0, "Button"},
    {Make<SpeedButton>, "sbFrameStepBackward", nullptr, 128, 57, 24, 18, "<|", 0, 0, "Button"},
    {Make<SpeedButton>, "sbFrameStepForward", nullptr, 152, 57, 24, 18, "|>", 0, 0, "Button"},
    {Make<SpeedButton>, "sbLoop", nullptr, 180, 57, 32, 18, "loop", 3, kAllowAllUp, "Button"},
    {Make<forms::TrackBar>, "tbProgress", nullptr, 216, 56, 328, 20, "", 0, 0, "Scrubber"},
    // Recorder
    {Make<SpeedButton>, "sbRecord", nullptr, 4, 76, 32, 18, "rec", 99, 0, "RecordButton"},
    {Make<SpeedButton>, "sbPause", nullptr, 36, 76, 24, 18, "||", 8, kAllowAllUp, "Button"},
    {Make<SpeedButton>, "sbStop", nullptr, 60, 76, 24, 18, "[]", 0, 0, "Button"},
    {Make<SpeedButton>, "sbTimeShift", nullptr, 88, 76, 24, 18, "TS", 15, kAllowAllUp, "Button"},
    {Make<SpeedButton>, "sbSnapShot", nullptr, 112, 76, 24, 18, "pic", 0, 0, "Button"},
    {Make<SpeedButton>, "sbShowImageControls", nullptr, 136, 76, 24, 18, "img", 0, 0, "Button"},
    {Make<SpeedButton>, "sbAdDetector", nullptr, 160, 76, 24, 18, "ad", 12, kAllowAllUp, "Button"},
    {Make<SpeedButton>, "sbChannelDown", nullptr, 188, 76, 24, 18, "ch-", 0, 0, "Button"},
    {Make<SpeedButton>, "sbChannelUp", nullptr, 212, 76, 24, 18, "ch+", 0, 0, "Button"},
    {Make<SpeedButton>, "sbShowRightPanel", nullptr, 236, 76, 32, 18, "chan", 21, kAllowAllUp, "Button"},
    // Sound
    {Make<SpeedButton>, "sbMute", nullptr, 300, 76, 32, 18, "mute", 5, kAllowAllUp, "Button"},
    {Make<SpeedButton>, "sbVolumeDown", nullptr, 336, 76, 24, 18, "-", 0, kAutoRepeat, "Button"},
    {Make<SpeedButton>, "sbVolumeUp", nullptr, 360, 76, 24, 18, "+", 0, kAutoRepeat, "Button"},
    {Make<forms::ProgressBar>, "pbVolumeMeter", nullptr, 390, 80, 154, 10, "", 0, 0, "VolumeMeter"},
};
// clang-format on

struct Text {
  // The key for Localize. It need not be unique here: 1047 serves both lTime1 and lTime2, which
  // show the same kind of time.
  int id;
  // Handed to Localize together with the id.
  const char* english;
  // The name as written in kLayout. One control may have two rows, one for each kind of text:
  // lMode takes its caption from 1013 and its hint from 1049.
  const char* control;
  // Most buttons have just a hint row and keep the short caption of the layout: sbPlay still shows
  // ">" and explains itself with "Playback".
  bool hint;  // else the caption
};

// The main window's texts set here; 1010-1012, 1014 and the log lines are
// looked up where they are used.
const Text kTexts[] = {
    {1000, "toolbox", "lCaptionToolbox", false},
    {1001, "time", "lCaptionTime", false},
    {1002, "mode", "lCaptionMode", false},
    {1003, "channels", "lCaptionChannels", false},
    {1013, "OFF", "lMode", false},
    {1015, "Film Archive", "sbFilmArchive", true},
    {1016, "DVD Authoring", "sbDvdAuthor", true},
    {1018, "Play List", "sbPlayListToggle", true},
    {1019, "Timer", "sbEPG", true},
    {1020, "VCR mode", "sbRecorderToggle", true},
    {1021, "File mode", "sbPlayerToggle", true},
    {1022, "Configuration mode", "sbConfigureToggle", true},
    {1023, "Previous clip", "sbPrevious", true},
    {1024, "Next clip", "sbNext", true},
    {1025, "Playback", "sbPlay", true},
    {1026, "Frame backward", "sbFrameStepBackward", true},
    {1027, "Frame forward", "sbFrameStepForward", true},
    {1028, "Loop", "sbLoop", true},
    {1029, "Mute", "sbMute", true},
    {1030, "Rewind", "sbFastBackward", true},
    {1031, "Scrubber for moving through a clip", "tbProgress", true},
    {1032, "Fast forward", "sbFastForward", true},
    {1033, "Snapshot", "sbSnapShot", true},
    {1034, "Image controls", "sbShowImageControls", true},
    {1035, "Timeshifting on/off", "sbTimeShift", true},
    {1036, "Toggle on/off channel window", "sbShowRightPanel", true},
    {1037, "Record", "sbRecord", true},
    {1038, "Pause", "sbPause", true},
    {1039, "Stop", "sbStop", true},
    {1040, "Channel up", "sbChannelUp", true},
    {1041, "Channel down", "sbChannelDown", true},
    {1047, "Record/playback time", "lTime1", true},
    {1047, "Record/playback time", "lTime2", true},
    {1048, "Timeshifting on/off", "bcbTimeShift", true},
    {1049, "Current mode", "lMode", true},
    {1050, "Current channel number", "lChannel", true},
    {1051, "Name of current channel (if available)", "lChannelName", true},
    {1052, "File playback in Playlist in progress", "bcbPlay", true},
    {1053, "Recording in progress", "bcbRecord", true},
    {1054, "Active Playlist window", "bcbPlayList", true},
    {1055, "Remaining record time on disk (hours:minutes:seconds)", "lFreeDiskTime", true},
    {1056, "Programming timer on/off", "bcbTimer", true},
    {1066, "Enable/disable the automatic ad detection", "sbAdDetector", true},
    {1067, "Open the manual as a PDF file", "sbHelp", true},
    {1068, "Volume Up", "sbVolumeUp", true},
    {1069, "Volume Down", "sbVolumeDown", true},
};

}  // namespace

// Makes the controls first and then sets what a table row cannot express: the fonts of the two
// large labels and the range of the scrubber. The labels and the scrubber are used without a null
// check, so their rows in kLayout must stay.
void BuildMainLayout(forms::Form& form) {
  forms::BuildLayout(form, kLayout);
  // A copy of the label's font. Starting from it keeps everything but size and weight as the
  // layout made it, and the changes take effect with SetFont.
  forms::Font big = form.Find<Label>("lTime1")->GetFont();
  big.points = 14;
  big.bold = true;
  form.Find<Label>("lTime1")->SetFont(big);
  // Copied after big was made bold, so the mode label is bold too; the size alone differs, 18
  // points against 14.
  forms::Font mode = big;
  mode.points = 18;
  form.Find<Label>("lMode")->SetFont(mode);
  auto* progress = form.Find<forms::TrackBar>("tbProgress");
  // A provisional range. When a clip starts to report progress, ehPlayerProgressBegin replaces it
  // with the clip's own begin and end.
  progress->SetRange(0, 10000);
}

// Walks the text table and then sets the two captions that need more than a plain text. No control
// has two rows for the same property, so the order of the rows does not matter.
void ApplyMainTexts(forms::Form& form) {
  for (const Text& t : kTexts) {
    auto* c = form.Find<forms::Control>(t.control);
    // A name that is not on the form is passed over silently, so a misspelt row shows up just as a
    // text that stays unchanged.
    if (!c) continue;
    std::string s = Localize(t.id, t.english);
    if (t.hint) c->SetHint(s);
    else c->SetCaption(s);
  }
  // These two captions end in a blank, as they do in the layout, so "vcr" becomes "vcr ". The
  // blank is added after the lookup, which leaves the translated texts free of it. The hints of
  // both buttons come from the table.
  form.Find<SpeedButton>("sbRecorderToggle")->SetCaption(Localize(1004, "vcr") + " ");
  form.Find<SpeedButton>("sbPlayerToggle")->SetCaption(Localize(1006, "file") + " ");
}

}  // namespace kiv::app
