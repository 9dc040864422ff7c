/*
 * Turns a table of control rows into live controls on a form, in one pass from the first row to
 * the last. A control gets its name before the next row is read, which lets a later row find it as
 * its parent. A parent name not found ends the pass with Error, and nothing here removes the
 * controls already built.
 */
#include "platform/forms/layout.h"

namespace kiv::forms {

void BuildLayout(Form& form, const ControlDef* defs, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ControlDef& d = defs[i];
    Control* parent = &form;
    if (d.parent) {
      parent = form.Find<Control>(d.parent);
      if (!parent) throw Error(std::string("Layout: no parent ") + d.parent + " for " + d.name);
    }
    Control* c = d.make(&form);
    c->SetName(d.name);
    c->SetBounds(d.left, d.top, d.width, d.height);
    c->SetCaption(d.caption);
    if (d.theme_object) c->SetThemeObject(d.theme_object);
    if (d.flags & kHidden) c->SetVisible(false);
    if (d.flags & kDisabled) c->SetEnabled(false);
    // The three align tests run in turn, so the last match wins: kAlignClient with kAlignTop ends
    // as Align::kTop.
    if (d.flags & kAlignClient) c->SetAlign(Align::kClient);
    if (d.flags & kAlignBottom) c->SetAlign(Align::kBottom);
    if (d.flags & kAlignTop) c->SetAlign(Align::kTop);
    if (auto* b = dynamic_cast<SpeedButton*>(c)) {
      b->SetGroupIndex(d.group);
      b->SetAutoRepeat(d.flags & kAutoRepeat);
      if (d.flags & kDown) b->SetDown(true);
    }
    if (auto* l = dynamic_cast<Label*>(c)) {
      if (d.flags & kWordWrap) l->SetWordWrap(true);
      if (d.flags & kTransparent) l->SetTransparent(true);
      if (d.flags & kCentre) l->SetAlignment(TextAlign::kCenter);
      if (d.flags & kRight) l->SetAlignment(TextAlign::kRight);
    }
    c->SetParent(parent);
    // Allow-all-up is a group's property: set it once the button is in its parent.
    if (auto* b = dynamic_cast<SpeedButton*>(c); b && (d.flags & kAllowAllUp)) b->SetAllowAllUp(true);
  }
}

}  // namespace kiv::forms
