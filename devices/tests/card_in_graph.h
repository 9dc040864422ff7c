// The first card's video capture filter in a graph of its own, with the
// interfaces that a capture application finds on and upstream of it.
#ifndef KIV_DEVICES_TESTS_CARD_IN_GRAPH_H
#define KIV_DEVICES_TESTS_CARD_IN_GRAPH_H

#include "card_fixture.h"

#include <ks.h>
#include <ksmedia.h>

namespace cardtest {

struct CardInGraph {
  Graph g;
  Ref<IBaseFilter> capture;
  Ref<IAMCrossbar> crossbar;
  Ref<IAMTVTuner> tuner;
  Ref<IKsPropertySet> tuner_props;
  Ref<IAMVideoProcAmp> procamp;
  Ref<IAMAnalogVideoDecoder> decoder;

  // S_OK when every interface was found.
  HRESULT Open(const wchar_t* device_path);
  // The tuner property set as a capture application drives it: whole
  // records, the property header first.
  HRESULT TuneHz(ULONG hz, ULONG country = 49);
  HRESULT Status(KSPROPERTY_TUNER_STATUS_S* status);
};

}  // namespace cardtest

#endif
