#pragma once

// Shrinking photos for the gallery's compressed picks and the camera's compressed shots: the
// 1080 rule brings an image whose sides are both at least 1080 points down to a shorter side
// of 1080, keeping its aspect ratio (one whose shorter side is exactly 1080 is still redrawn,
// at its own size); a smaller one is kept as it is, the same object. The rule is followed by
// a JPEG encoding. Each is the class operation named in its comment. Pages reach them under
// this class's name: it lives in the media module, which the first lookup of the name loads,
// while the platform image class is in the executable and cannot carry code of the module.
//
// Redrawing goes through the image layer (platform/image), not the drawing module, so these
// run on any thread; the images they make are immutable and may be shared.

#include "platform/foundation/ns_data.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_image.h"

class QN_LubanCompress : public NSObject {
    OBJC_CLASS(QN_LubanCompress, NSObject)
public:
    static constexpr double kShorterSide = 1080;

    static void defineMethods(objc::ClassBuilder<QN_LubanCompress>&);

    // "imageWithOriginalImage:": the image after the 1080 rule; null for null.
    static Ref<uikit::UIImage> imageWithOriginalImage(Ref<uikit::UIImage> image);
    // "imageCompressWithImage:targetHeight:targetWidth:": the image drawn into a new bitmap of
    // exactly width x height pixels (each rounded to the nearest whole number) at scale 1.
    // Null for a null image, a side below 1 and a bitmap larger than the image layer decodes.
    static Ref<uikit::UIImage> imageCompressWithImage(Ref<uikit::UIImage> image, double targetHeight, double targetWidth);
    // "imageWithOriginalImage:quality:": the 1080 rule, JPEG at the quality (0 to 1), decoded
    // back, as the camera keeps it.
    static Ref<uikit::UIImage> imageWithOriginalImage(Ref<uikit::UIImage> image, double quality);
    // "dataWithOriginalImage:quality:": the 1080 rule, then the JPEG at the quality (0 to 1).
    static Ref<foundation::NSData> dataWithOriginalImage(Ref<uikit::UIImage> image, double quality);
    // "dataWithOriginalImage:": the same at quality 1.
    static Ref<foundation::NSData> dataWithOriginalImage(Ref<uikit::UIImage> image);

    // The image (not null) drawn as imageCompressWithImage does, fitted into width x height with
    // its aspect kept, as the gallery and the camera apply a crop option's size; null for an
    // image of no size. Not reached by name.
    static Ref<uikit::UIImage> imageScaledToFit(Ref<uikit::UIImage> image, double width, double height);
};
