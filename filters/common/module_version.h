// The file version of both filter modules (their version resources).
#ifndef KIV_FILTERS_MODULE_VERSION_H
#define KIV_FILTERS_MODULE_VERSION_H

#define KIV_FILTER_VERSION 1, 0, 3, 12
#define KIV_FILTER_VERSION_TEXT "1.0.3.12"
// String table entry of the version format the pages show.
#define IDS_VERSION_FORMAT 4

#endif
