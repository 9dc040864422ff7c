// Where the multi-channel view puts its tiles: a wall of equal pictures in
// columns, 2 pixels apart, on a holder panel that grows with the rows. No
// window here: tested in both builds.
#ifndef KIV_APP_FORMS_MULTI_VIEW_TILES_H
#define KIV_APP_FORMS_MULTI_VIEW_TILES_H

namespace kiv::app {

constexpr int kTileGap = 2;
constexpr int kTileColumns = 4;

struct TileRect {
  int left, top, width, height;
};

// Tile index (from 0) of size width x height in a wall of `columns` columns
// (fewer than 1 counts as 1).
TileRect TilePlacement(int index, int width, int height, int columns);

struct TileSize {
  int width, height;
};
// The tile size for a holder holder_width wide with kTileColumns columns,
// in the proportions of the video (video_width x video_height). While the
// video's size is not known (either side 0 or less) the tiles are 4:3.
TileSize TileSizeFor(int holder_width, int video_width, int video_height);

// The holder's height for `filled` tiles: at least the client height, and
// one row more than the full rows need (plus extra pixels).
int HolderHeight(int client_height, int tile_height, int filled, int columns, int extra = 0);

}  // namespace kiv::app

#endif
