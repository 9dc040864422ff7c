// Where the channel window's grid puts each channel: 7 columns of numbered
// cells, channel i (from 0) in column i mod 7 and row i div 7, showing i + 1;
// ceil(n / 7) rows and never fewer than 4. Portable, so both builds test it.
#ifndef KIV_APP_FORMS_CHANNEL_CELLS_H
#define KIV_APP_FORMS_CHANNEL_CELLS_H

namespace kiv::app {

constexpr int kChannelColumns = 7;
constexpr int kChannelMinRows = 4;

struct ChannelCell {
  int column, row;
  bool operator==(const ChannelCell&) const = default;
};

// Rows for n channels (n below 0 counts as 0).
int ChannelGridRows(int count);
ChannelCell CellOfChannel(int index);
// The channel index of a cell (which may lie beyond the last channel); -1
// for a cell outside the 7 columns or above the first row.
int ChannelOfCell(ChannelCell cell);
// The channel's value as the window shows it: values above 1000 (frequencies
// in Hz) in thousands, others as they are.
int ShownChannelValue(int stored);
// A value typed for a channel of that type: type 2 (direct frequency) is
// typed in kHz and stored in Hz.
int StoredChannelValue(int type, int typed);

}  // namespace kiv::app

#endif
