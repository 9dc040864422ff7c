// Macroblock type flags and the constants of the macroblock layer.
#ifndef KIV_VIDEODEC_MACROBLOCK_H
#define KIV_VIDEODEC_MACROBLOCK_H

namespace kiv::videodec {

enum MbFlags {
  kMbQuant = 1,
  kMbMotionForward = 2,
  kMbMotionBackward = 4,
  kMbPattern = 8,
  kMbIntra = 16,
};

enum PictureCoding { kPictureI = 1, kPictureP = 2, kPictureB = 3, kPictureD = 4 };
enum PictureStructure { kTopField = 1, kBottomField = 2, kFramePicture = 3 };
// frame_motion_type / field_motion_type.
enum MotionType { kMotionField = 1, kMotionFrame = 2, kMotion16x8 = 2, kMotionDualPrime = 3 };

}  // namespace kiv::videodec

#endif
