// The DVD project: an optional intro and up to 99 menus with up to 36 buttons
// each, kept in the authoring context (its menu table and intro pointer) as
// records allocated through the client's malloc service. The operations have
// the dispatcher's project signature; each failure prints one message and
// returns 1, and a refused item leaves the project exactly as it was.
#ifndef KIV_AUTHORING_DVD_PROJECT_H
#define KIV_AUTHORING_DVD_PROJECT_H

#include <stdint.h>

#include "context.h"
#include "dvd_records.h"

namespace dw {

constexpr uint32_t kDvdMaxButtons = 36;

struct DvdProjectButton {
  dvd_button_record caller;  // bytes 0-23, 28 and the fields below as given
  char* input_name;          // library copies (BUTTON_VIDEO)
  char* audio_name;          // null: silence
  uint32_t title_number;     // assigned by the build
  VideoInfo video;
  AudioInfo audio;
};

struct DvdProjectMenu {
  char* input_name;  // null for the null menu
  char* audio_name;
  uint8_t byte12;
  uint8_t palette[64];
  uint8_t colours[48];
  uint8_t mask_flag;
  uint8_t* mask;     // width x height bytes
  uint8_t still;
  uint8_t sp_colours[4], sp_contrasts[4];
  uint32_t button_count;
  DvdProjectButton* buttons[kDvdMaxButtons];
  VideoInfo video;
  AudioInfo audio;
};

struct DvdProjectIntro {
  dvd_intro_record caller;
  char* input_name;
  char* audio_name;
  // The intro's own analysis: the project's default video while the intro
  // exists, whatever the settings do meanwhile.
  VideoInfo video;
  AudioInfo audio;
};

int DvdAddIntro(dvd_engine_context* ctx, uintptr_t record, uintptr_t);
int DvdAddNullMenu(dvd_engine_context* ctx, uintptr_t, uintptr_t);
int DvdAddMenu(dvd_engine_context* ctx, uintptr_t record, uintptr_t);
int DvdAddButton(dvd_engine_context* ctx, uintptr_t record, uintptr_t);
int DvdRemoveButtons(dvd_engine_context* ctx, uintptr_t, uintptr_t);
int DvdRemoveLastMenu(dvd_engine_context* ctx, uintptr_t, uintptr_t);
int DvdClearProject(dvd_engine_context* ctx, uintptr_t, uintptr_t);

DvdProjectMenu* DvdMenuAt(dvd_engine_context* ctx, uint32_t index);  // from 0; null past the end
DvdProjectIntro* DvdIntro(dvd_engine_context* ctx);
// The project's default video: the intro's analysis when there is an intro,
// else the settings' default.
const VideoInfo& DvdDefaultVideo(const dvd_engine_context* ctx);

}  // namespace dw

#endif
