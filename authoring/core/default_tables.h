// Default palettes and button colours of a DVD project.
#ifndef KIV_AUTHORING_DEFAULT_TABLES_H
#define KIV_AUTHORING_DEFAULT_TABLES_H

#include <stdint.h>

namespace dw {

extern const uint8_t kDefaultMenuPalette[64];    // 16 entries {0, Y, Cr, Cb}
extern const uint8_t kDefaultButtonPalette[64];  // 16 entries {0, Y, Cr, Cb}
// Selection colours e2 e1 p b, their contrasts, action colours, their contrasts.
extern const uint8_t kDefaultButtonColors[16];
extern const uint8_t kDefaultSubpictureColors[4];     // e2 e1 p b
extern const uint8_t kDefaultSubpictureContrasts[4];  // e2 e1 p b

}  // namespace dw

#endif
