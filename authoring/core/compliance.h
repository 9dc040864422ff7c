// Disc compliance tests over a parser report. Each returns a compliance
// class; a file complies when the class is that of the project's disc kind
// (4 DVD, 3 SVCD, 1 VCD). DVD gives 4 or 2; SVCD 3 or 2 (0 for MPEG-1); VCD
// 1 or 0 (2 for MPEG-2).
#ifndef KIV_AUTHORING_COMPLIANCE_H
#define KIV_AUTHORING_COMPLIANCE_H

#include "parse_report.h"

namespace dw {

uint32_t DvdCompliance(const ParseReport& r);
uint32_t SvcdCompliance(const ParseReport& r, bool still);
uint32_t VcdCompliance(const ParseReport& r, bool still);

}  // namespace dw

#endif
