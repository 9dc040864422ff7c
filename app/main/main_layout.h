// The main window's layout: a small skinned control bar of 548 x 96 client
// pixels with the toolbox, the indicator panel, the mode buttons, transport,
// recorder and sound controls.
#ifndef KIV_APP_MAIN_MAIN_LAYOUT_H
#define KIV_APP_MAIN_MAIN_LAYOUT_H

#include "app/components/small_components.h"
#include "platform/forms/layout.h"

namespace kiv::app {

constexpr int kMainClientWidth = 548, kMainClientHeight = 96;

// Makes every control of the main window on form.
void BuildMainLayout(forms::Form& form);

// Sets the main window's localised captions and hints (the texts that are
// not looked up where they are used).
void ApplyMainTexts(forms::Form& form);

}  // namespace kiv::app

#endif
