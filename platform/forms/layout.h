// A form's layout as one table: one row per control, parents before their
// children. BuildLayout makes the controls, names them and places them.
#ifndef KIV_PLATFORM_FORMS_LAYOUT_H
#define KIV_PLATFORM_FORMS_LAYOUT_H

#include "platform/forms/controls.h"

namespace kiv::forms {

enum LayoutFlags : unsigned {
  kHidden = 1,
  kDisabled = 2,
  kAllowAllUp = 4,
  kAutoRepeat = 8,
  kDown = 16,
  kWordWrap = 32,
  kCentre = 64,      // text centred
  kTransparent = 128,
  kAlignClient = 256,
  kAlignBottom = 512,
  kAlignTop = 1024,
  kRight = 2048,     // text right-aligned
};

struct ControlDef {
  Control* (*make)(Component* owner);
  const char* name;
  const char* parent;  // null: the form
  int left, top, width, height;
  const char* caption = "";
  int group = 0;
  unsigned flags = 0;
  const char* theme_object = nullptr;
};

template <class T>
Control* Make(Component* owner) { return new T(owner); }

// Makes every row's control owned by the form (the parent named in the row
// must come earlier). Raises Error for an unknown parent.
void BuildLayout(Form& form, const ControlDef* defs, size_t count);
template <size_t N>
void BuildLayout(Form& form, const ControlDef (&defs)[N]) { BuildLayout(form, defs, N); }

}  // namespace kiv::forms

#endif
