// Channel numbers to carrier frequencies, as a TV tuner's tuning space maps
// them: the broadcast (antenna) and cable plans of a country.
#ifndef KIV_DEVICES_CHANNEL_PLAN_H
#define KIV_DEVICES_CHANNEL_PLAN_H

#include <stdint.h>

namespace card {

enum class Band { kAntenna, kCable };

// The plan a country code selects: 1 (USA and the other 525-line countries
// listed in the table) the North American plan, every other the western
// European one.
bool IsNorthAmericanPlan(long country_code);

// The video carrier of channel in Hz, 0 when the plan has no such channel.
uint32_t ChannelFrequency(long country_code, Band band, long channel);
// The lowest and highest channel number of the plan.
void ChannelRange(long country_code, Band band, long* min, long* max);

}  // namespace card

#endif
