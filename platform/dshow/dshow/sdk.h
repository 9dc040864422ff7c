// The platform's DirectShow headers that every filter class needs.
#ifndef KIV_DSHOW_SDK_H
#define KIV_DSHOW_SDK_H

#include <windows.h>
#include <objbase.h>
#include <strmif.h>
#include <control.h>
#include <uuids.h>
#include <vfwmsgs.h>
#include <evcode.h>
#include <amvideo.h>
#include <dvdmedia.h>
#include <mmreg.h>

#endif
