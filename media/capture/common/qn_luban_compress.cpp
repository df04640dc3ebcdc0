/*
 * Registers the compression operations under their script selectors and builds them all on one
 * resize step. imageCompressWithImage checks the target size and redraws the bitmap. The 1080 rule
 * and imageScaledToFit only compute sizes for that step. The data and quality forms chain the rule
 * with JPEG encoding.
 */
#include "media/capture/common/qn_luban_compress.h"

#include "platform/image/image_decoder.h"
#include "platform/objc/class_builder.h"

#include <algorithm>
#include <cmath>

using uikit::UIImage;

OBJC_DEFINE_CLASS(QN_LubanCompress)

void QN_LubanCompress::defineMethods(objc::ClassBuilder<QN_LubanCompress>& b)
{
    using Image = Ref<UIImage>;
    using Data = Ref<foundation::NSData>;
    // The casts pick one overload of each shared name for its selector.
    b.classMethod("imageWithOriginalImage:", static_cast<Image (*)(Image)>(&imageWithOriginalImage));
    b.classMethod("imageCompressWithImage:targetHeight:targetWidth:", &imageCompressWithImage);
    b.classMethod("imageWithOriginalImage:quality:", static_cast<Image (*)(Image, double)>(&imageWithOriginalImage));
    b.classMethod("dataWithOriginalImage:quality:", static_cast<Data (*)(Image, double)>(&dataWithOriginalImage));
    b.classMethod("dataWithOriginalImage:", static_cast<Data (*)(Image)>(&dataWithOriginalImage));
}

Ref<UIImage> QN_LubanCompress::imageWithOriginalImage(Ref<UIImage> image)
{
    if (!image)
        return nullptr;
    CGSize const size = image->size();
    // Either side below 1080 keeps the image, so a 2000 x 900 image comes back unchanged.
    if (size.width < kShorterSide || size.height < kShorterSide)
        return image;
    // A ratio above 1 is landscape: 3000 x 2000 has ratio 1.5 and becomes 1620 x 1080, while a
    // portrait 2000 x 3000 becomes 1080 x 1620; note that height is passed before width.
    double const ratio = size.width / size.height;
    if (ratio > 1)
        return imageCompressWithImage(std::move(image), kShorterSide, ratio * kShorterSide);
    return imageCompressWithImage(std::move(image), kShorterSide / ratio, kShorterSide);
}

Ref<UIImage> QN_LubanCompress::imageCompressWithImage(Ref<UIImage> image, double targetHeight, double targetWidth)
{
    // Sizes are checked as doubles: past the int range a conversion would be undefined.
    double const width = std::round(targetWidth);
    double const height = std::round(targetHeight);
    // The negated comparisons also reject NaN, which fails every comparison, and the pixel product
    // stays a double so it cannot overflow.
    if (!image || !(width >= 1) || !(height >= 1) || width * height > static_cast<double>(image::kMaxPixels))
        return nullptr;
    return UIImage::imageWithBitmap(TGZResized(image->bitmap(), static_cast<int>(width), static_cast<int>(height)));
}

Ref<UIImage> QN_LubanCompress::imageWithOriginalImage(Ref<UIImage> image, double quality)
{
    auto data = dataWithOriginalImage(std::move(image), quality);
    // Null data, from a null image or a failed encoding, gives null without decoding.
    return data ? UIImage::imageWithData(std::move(data)) : nullptr;
}

Ref<foundation::NSData> QN_LubanCompress::dataWithOriginalImage(Ref<UIImage> image, double quality)
{
    auto shrunk = imageWithOriginalImage(std::move(image));
    return shrunk ? shrunk->jpegData(quality) : nullptr;
}

Ref<foundation::NSData> QN_LubanCompress::dataWithOriginalImage(Ref<UIImage> image)
{
    return dataWithOriginalImage(std::move(image), 1.0);
}

Ref<UIImage> QN_LubanCompress::imageScaledToFit(Ref<UIImage> image, double width, double height)
{
    // The image must not be null, because its size is read first; writeCrop checks it before
    // calling.
    CGSize const size = image->size();
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    // The smaller ratio makes the whole image fit: 4000 x 3000 into 800 x 800 gives scale 0.2 and
    // 800 x 600; a crop size of 0 x 0 gives scale 0 and so null.
    double const scale = std::min(width / size.width, height / size.height);
    return imageCompressWithImage(std::move(image), std::round(size.height * scale), std::round(size.width * scale));
}
