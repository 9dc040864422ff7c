// Sources that ffmpeg's encoders do not make, written from our encoder's
// output by rewriting its headers: field pictures, and per-picture
// quantiser matrices carried by quant matrix extensions.
#ifndef KIV_RATESHIFT_TESTS_FIXTURES_H
#define KIV_RATESHIFT_TESTS_FIXTURES_H

#include <string>

namespace kiv::test {

// An interlaced MPEG-2 stream of w x h field pictures in closed GOPs of six
// frames, each intra field its own moment of a moving picture (so a swapped
// field order shows). top_first: the top field is coded and shown first.
// constant_rate: pictures carry vbv_delay. predicted_second (variable rate
// only): each second field is a P field predicted from the first (I/P
// pairs) instead of an intra field.
bool MakeFieldPictureRecording(const std::string& path, int w, int h, int frames, bool top_first, bool constant_rate,
                               bool predicted_second = false);

// A progressive MPEG-2 stream whose only sequence header loads the
// standard matrices; every segment of 24 frames (two GOPs, the second open)
// was coded with matrices of its own, which a quant matrix extension in its
// first picture loads; in every other segment each picture repeats it.
// Variable rate.
bool MakeMatrixExtensionRecording(const std::string& path, int w, int h, int frames);

}  // namespace kiv::test

#endif
