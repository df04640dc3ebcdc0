#pragma once

// The picker's category on UIImage: GIF data turned into an animated image for preview, with at
// most about the configuration's gifPreviewMaxImagesCount frames ("sd_pk_animatedGIFWithData:"),
// and a frame's delay ("sd_frameDurationAtIndex:source:"), both class methods.
//
// A GIF of c frames under the cap k keeps every s-th frame, s = (c + k/2) / k in whole numbers
// (1 below 1.5 k frames), each lasting its own delay times min(s, 3), so the animation keeps
// roughly its speed. A cap of 0 or below reads as 200: a negative one would make a step that
// never moves. The kept frames hold 16 Mpx together at most (at least one frame is kept): a
// larger GIF keeps every s-th frame for the s that fits. Frames are decoded one at a time, and a
// GIF whose screen has more pixels than the image layer decodes gives nil before anything of its
// size is allocated.
//
// Threading: the main thread, as every use of the configuration.

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_integer.h"
#include "platform/objc/object.h"

namespace uikit {
class CGImageSource;
class UIImage;
}

namespace media {

// Nil for nil data and data that is no picture; data of one frame or none gives the still
// image the data makes.
Ref<uikit::UIImage> sdPkAnimatedGIFWithData(Ref<foundation::NSData> data);
// The frame's unclamped delay, else its delay, else 0.1 s; one below 0.011 s (in single
// precision, so 0.011 itself stays) plays 0.1 s.
float sdFrameDurationAtIndex(foundation::NSUInteger index, Ref<uikit::CGImageSource> source);

// Adds the category's methods to UIImage; later calls add nothing.
void installQNPKAnimatedGIFCategory();

}
