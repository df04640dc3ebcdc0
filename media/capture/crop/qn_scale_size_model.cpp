/*
 * Backs the aspect-ratio record's two class methods, which reduce a width and height by their
 * greatest common divisor, and exposes its four fields to the runtime as properties.
 */
#include "media/capture/crop/qn_scale_size_model.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <algorithm>

namespace media {

OBJC_DEFINE_CLASS(QNScaleSizeModel)

namespace {

// 1 when a side is below 1, so such sides answer themselves.
std::int32_t commonDivisor(std::int32_t a, std::int32_t b)
{
    if (std::min(a, b) < 1)
        return 1;
    // Euclid's step: (1920, 1080) becomes (1080, 840), then (840, 240), (240, 120) and (120, 0),
    // returning 120.
    while (b != 0)
        a = std::exchange(b, a % b);
    return a;
}

}

void QNScaleSizeModel::defineMethods(objc::ClassBuilder<QNScaleSizeModel>& b)
{
    b.classMethod("aspectWidth:height:", &QNScaleSizeModel::aspectWidthHeight);
    b.classMethod("aspectHeight:width:", &QNScaleSizeModel::aspectHeightWidth);
    b.property("qn_autoAspectRatio", &QNScaleSizeModel::qn_autoAspectRatio, &QNScaleSizeModel::setQn_autoAspectRatio);
    b.property("qn_aspectWidth", &QNScaleSizeModel::qn_aspectWidth, &QNScaleSizeModel::setQn_aspectWidth);
    b.property("qn_aspectHeight", &QNScaleSizeModel::qn_aspectHeight, &QNScaleSizeModel::setQn_aspectHeight);
    b.property("qn_aspectDelimiter", &QNScaleSizeModel::qn_aspectDelimiter, &QNScaleSizeModel::setQn_aspectDelimiter);
}

std::int32_t QNScaleSizeModel::aspectWidthHeight(std::int32_t width, std::int32_t height)
{
    // 1920 by 1080 gives 1920 / 120 = 16 here and 1080 / 120 = 9 in the height method.
    return width / commonDivisor(width, height);
}

std::int32_t QNScaleSizeModel::aspectHeightWidth(std::int32_t width, std::int32_t height)
{
    return height / commonDivisor(width, height);
}

}
