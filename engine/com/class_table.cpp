// Every class of the type library that the server knows, with its factory
// and whether registration writes its keys. DiskWriters has no entry.
// A class whose creator is null has no factory yet.
#include "class_table.h"

#include "authoring_object.h"
#include "config_manager.h"
#include "engine/library/cutlist/cut_list_object.h"
#include "engine/library/tasks/task_objects.h"
#include "file_processor_object.h"
#include "kiv_com_engine.h"
#include "web_epg.h"

namespace kiv::engine {

using com::ClassEntry;
using com::CreateInstance;

namespace {

// clang-format off
const ClassEntry kClasses[] = {
  // class                              name               creator                         aggregatable registered
  {&CLSID_KivComEngine,    "KivComEngine",    &CreateInstance<KivComEngine>,  false, true},
  {&CLSID_AudioDevices,    "AudioDevices",    nullptr,                        true,  false},
  {&CLSID_VideoDevices,    "VideoDevices",    nullptr,                        true,  false},
  {&CLSID_Device,          "Device",          nullptr,                        true,  false},
  {&CLSID_Player,          "Player",          nullptr,                        true,  false},
  {&CLSID_Recorder,        "Recorder",        nullptr,                        true,  false},
  {&CLSID_Burner,          "Burner",          nullptr,                        true,  false},
  {&CLSID_Channels,        "Channels",        nullptr,                        true,  false},
  {&CLSID_Inputs,          "Inputs",          nullptr,                        true,  false},
  {&CLSID_Channel,         "Channel",         nullptr,                        true,  false},
  {&CLSID_VideoControls,   "VideoControls",   nullptr,                        true,  true},
  {&CLSID_Presets,         "Presets",         nullptr,                        true,  false},
  {&CLSID_Preset,          "Preset",          nullptr,                        true,  false},
  {&CLSID_AudioMixer,      "AudioMixer",      nullptr,                        true,  true},
  {&CLSID_AudioMixerLine,  "AudioMixerLine",  nullptr,                        true,  true},
  {&CLSID_Scheduler,       "Scheduler",       nullptr,                        true,  false},
  {&CLSID_SchedulerTask,   "SchedulerTask",   nullptr,                        true,  false},
  {&CLSID_FilmArchive,     "FilmArchive",     nullptr,                        true,  false},
  {&CLSID_ArchiveShelf,    "ArchiveShelf",    nullptr,                        true,  false},
  {&CLSID_FilmBox,         "FilmBox",         nullptr,                        true,  false},
  {&CLSID_Localizer,       "Localizer",       nullptr,                        true,  false},
  {&CLSID_ChannelsList,    "ChannelsList",    nullptr,                        true,  false},
  {&CLSID_ConfigManager,   "ConfigManager",   &CreateInstance<ConfigManager>, true,  true},
  {&CLSID_Authoring,       "Authoring",       &CreateInstance<Authoring>,     true,  true},
  {&CLSID_WebEPG,          "WebEPG",          &CreateInstance<WebEpg>,        true,  true},
  {&CLSID_MpegCutter,      "MpegCutter",      nullptr,                        true,  true},
  {&CLSID_CutList,         "CutList",         &CreateInstance<CutList>,       true,  true},
  {&CLSID_PersistTask,     "PersistTask",     &CreateInstance<PersistTask>,   true,  true},
  {&CLSID_DiskWriter,      "DiskWriter",      &CreateInstance<DiskWriter>,    true,  true},
  {&CLSID_DsFileProcessor, "DsFileProcessor", &CreateInstance<DsFileProcessor>, true, true},
};
// clang-format on

}  // namespace

const com::ServerInfo& KivcoreServer() {
  static const com::ServerInfo info{kClasses, sizeof kClasses / sizeof kClasses[0], "Kivcore",
                                    &LIBID_KIVCORELib, "Apartment"};
  return info;
}

}  // namespace kiv::engine
