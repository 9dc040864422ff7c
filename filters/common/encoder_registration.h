// Filter-mapper data of an encoder filter: one input pin, one "Output" pin,
// merit MERIT_DO_NOT_USE, under a compressor category. The object points into
// itself, so it is built in place and never copied.
#ifndef KIV_FILTERS_ENCODER_REGISTRATION_H
#define KIV_FILTERS_ENCODER_REGISTRATION_H

#include "dshow/factory.h"

struct EncoderRegistration {
  template <UINT NIn, UINT NOut>
  EncoderRegistration(const wchar_t* input_name, const REGPINTYPES (&in)[NIn], const REGPINTYPES (&out)[NOut],
                      const GUID* category)
      : pins{
            // name, rendered, output, zero, many, connects-to filter, connects-to pin, types
            {const_cast<LPWSTR>(input_name), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, L"Output", NIn, in},
            {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, L"Input", NOut, out},
        },
        filter{},
        setup{category, &filter} {
    filter.dwVersion = 1;
    filter.dwMerit = MERIT_DO_NOT_USE;
    filter.cPins = 2;
    filter.rgPins = pins;
  }
  EncoderRegistration(const EncoderRegistration&) = delete;
  EncoderRegistration& operator=(const EncoderRegistration&) = delete;

  REGFILTERPINS pins[2];
  REGFILTER2 filter;
  FilterSetup setup;
};

#endif
