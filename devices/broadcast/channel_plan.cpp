#include "channel_plan.h"

namespace card {
namespace {

// One run of equally spaced channels: channels first ... last, the carrier of
// first and the spacing.
struct ChannelRun {
  long first, last;
  uint32_t first_hz, spacing_hz;
};

// Western Europe (CCIR), broadcast: E2-E4, E5-E12, E21-E69.
const ChannelRun kEuropeAir[] = {
    {2, 4, 48250000, 7000000},
    {5, 12, 175250000, 7000000},
    {21, 69, 471250000, 8000000},
};
// Western Europe, cable: the broadcast channels plus the special channels
// S1-S20 (numbered 71-90 here) and S21-S41 (91-111).
const ChannelRun kEuropeCable[] = {
    {2, 4, 48250000, 7000000},
    {5, 12, 175250000, 7000000},
    {21, 69, 471250000, 8000000},
    {71, 80, 105250000, 7000000},
    {81, 90, 231250000, 7000000},
    {91, 111, 303250000, 8000000},
};
// North America, broadcast: 2-4, 5-6, 7-13, 14-69.
const ChannelRun kUsAir[] = {
    {2, 4, 55250000, 6000000},
    {5, 6, 77250000, 6000000},
    {7, 13, 175250000, 6000000},
    {14, 69, 471250000, 6000000},
};
// North America, standard cable: 2-13 as broadcast, 14-22, 23-94.
const ChannelRun kUsCable[] = {
    {2, 4, 55250000, 6000000},
    {5, 6, 77250000, 6000000},
    {7, 13, 175250000, 6000000},
    {14, 22, 121250000, 6000000},
    {23, 94, 217250000, 6000000},
};

// Country codes (international dialling codes, as the tuner takes them) of
// the countries on the North American plan.
const long kNorthAmerica[] = {1, 52, 81, 82, 886};

template <int N>
uint32_t Lookup(const ChannelRun (&runs)[N], long channel) {
  for (const ChannelRun& r : runs)
    if (channel >= r.first && channel <= r.last)
      return r.first_hz + static_cast<uint32_t>(channel - r.first) * r.spacing_hz;
  return 0;
}

template <int N>
void Range(const ChannelRun (&runs)[N], long* min, long* max) {
  *min = runs[0].first;
  *max = runs[0].last;
  for (const ChannelRun& r : runs) {
    if (r.first < *min) *min = r.first;
    if (r.last > *max) *max = r.last;
  }
}

}  // namespace

bool IsNorthAmericanPlan(long country_code) {
  for (long c : kNorthAmerica)
    if (c == country_code) return true;
  return false;
}

uint32_t ChannelFrequency(long country_code, Band band, long channel) {
  if (IsNorthAmericanPlan(country_code))
    return band == Band::kCable ? Lookup(kUsCable, channel) : Lookup(kUsAir, channel);
  return band == Band::kCable ? Lookup(kEuropeCable, channel) : Lookup(kEuropeAir, channel);
}

void ChannelRange(long country_code, Band band, long* min, long* max) {
  if (IsNorthAmericanPlan(country_code)) {
    if (band == Band::kCable) Range(kUsCable, min, max);
    else Range(kUsAir, min, max);
  } else {
    if (band == Band::kCable) Range(kEuropeCable, min, max);
    else Range(kEuropeAir, min, max);
  }
}

}  // namespace card
