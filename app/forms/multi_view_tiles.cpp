/*
 * Works out tile positions and sizes and the height of the panel that holds them, from plain
 * numbers.
 */
#include "app/forms/multi_view_tiles.h"

#include <algorithm>

namespace kiv::app {

TileRect TilePlacement(int index, int width, int height, int columns) {
  columns = std::max(columns, 1);
  // Tile 5 of size 100 x 75 in 4 columns is at left 1 * 102 + 2 = 104 and top 1 * 77 = 77.
  return {(index % columns) * (width + kTileGap) + kTileGap, (index / columns) * (height + kTileGap), width, height};
}

TileSize TileSizeFor(int holder_width, int video_width, int video_height) {
  const int width = std::max(holder_width / kTileColumns - kTileGap, 1);
  if (video_width <= 0 || video_height <= 0) return {width, width * 3 / 4};
  // The product is taken in 64 bits so that it cannot overflow before the division.
  return {width, static_cast<int>(static_cast<long long>(width) * video_height / video_width)};
}

int HolderHeight(int client_height, int tile_height, int filled, int columns, int extra) {
  columns = std::max(columns, 1);
  return std::max(client_height, (tile_height + kTileGap) * (filled / columns + 1) + extra);
}

}  // namespace kiv::app
