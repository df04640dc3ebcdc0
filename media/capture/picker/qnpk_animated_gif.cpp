/*
 * Turns GIF data into an animated UIImage for the picker's preview, decoding only a spread of its
 * frames, and adds both functions to UIImage as class methods. sdPkAnimatedGIFWithData picks a
 * frame step from the configured cap. After the first decoded frame it widens that step so the
 * kept frames fit the pixel budget. It then sums each kept frame's delay, read through
 * sdFrameDurationAtIndex. installQNPKAnimatedGIFCategory registers both functions once.
 */
#include "media/capture/picker/qnpk_animated_gif.h"

#include "media/capture/common/qnpk_image_picker_config.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_number.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/cg_image_source.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_screen.h"

#include <algorithm>
#include <mutex>

using uikit::UIImage;

namespace media {

namespace {

constexpr long kDefaultFrameCap = 200;
constexpr float kShortestDelay = 0.011f;
constexpr float kDefaultDelay = 0.100f;
// Caps the factor a kept frame's delay is stretched by, however many frames the step skips.
constexpr std::size_t kLongestStretch = 3;
// Used only when no frame decoded, leaving the sum of delays at 0.
constexpr double kDurationPerFrameWithoutDelays = 0.1;
// The kept frames' pixels together: a preview holds every kept frame decoded, so a large GIF
// keeps fewer of them (16 Mpx is 64 MB of RGBA; 200 frames of 320 x 240 fit).
constexpr std::size_t kKeptPixelBudget = 16 * 1024 * 1024;

Ref<foundation::NSNumber> numberIn(foundation::NSDictionary const* dictionary, char const* key)
{
    return dictionary ? objc::ref_cast<foundation::NSNumber>(dictionary->objectForKey(key)) : nullptr;
}

}

float sdFrameDurationAtIndex(foundation::NSUInteger index, Ref<uikit::CGImageSource> source)
{
    float duration = kDefaultDelay;
    // Missing properties or a missing GIF dictionary leave the 0.1 s default.
    auto const properties = uikit::CGImageSourceCopyPropertiesAtIndex(source.get(), index, nullptr);
    auto const gif = properties ? objc::ref_cast<foundation::NSDictionary>(properties->objectForKey(uikit::kCGImagePropertyGIFDictionary)) : nullptr;
    if (auto unclamped = numberIn(gif.get(), uikit::kCGImagePropertyGIFUnclampedDelayTime))
        duration = unclamped->floatValue();
    else if (auto delay = numberIn(gif.get(), uikit::kCGImagePropertyGIFDelayTime))
        duration = delay->floatValue();
    return duration < kShortestDelay ? kDefaultDelay : duration;
}

Ref<UIImage> sdPkAnimatedGIFWithData(Ref<foundation::NSData> data)
{
    if (!data)
        return nullptr;
    auto const source = uikit::CGImageSourceCreateWithData(data, nullptr);
    std::size_t const count = uikit::CGImageSourceGetCount(source.get());
    // A source that finds no frames counts 0 and also goes to imageWithData.
    if (count <= 1)
        return UIImage::imageWithData(std::move(data));

    long const configured = QNPKImagePickerConfig::sharedInstance()->gifPreviewMaxImagesCount();
    auto const cap = static_cast<std::size_t>(configured > 0 ? configured : kDefaultFrameCap);
    // Rounds count / cap to the nearest whole step. With a cap of 200, 500 frames give (500 + 100)
    // / 200 = 3, keeping frames 0, 3, 6 … 498, 167 in all.
    std::size_t step = count + cap / 2 < cap ? 1 : (count + cap / 2) / cap;
    // Frames take the main screen's scale, so their point size is their pixel size divided by it.
    double const scale = uikit::UIScreen::mainScreen()->scale();

    std::vector<Ref<NSObject>> frames;
    double duration = 0;
    for (std::size_t index = 0; index < count; index += step) {
        auto const picture = uikit::CGImageSourceCreateImageAtIndex(source.get(), index, nullptr);
        if (!picture)
            continue;
        // Runs for the first frame that decodes, not necessarily index 0; the widened step already
        // applies to the loop's next increment.
        if (frames.empty()) {
            // Every frame has the screen's size: the first tells how many fit the budget.
            auto const pixels = std::max<std::size_t>(1, static_cast<std::size_t>(picture->width()) * static_cast<std::size_t>(picture->height()));
            std::size_t const fit = std::max<std::size_t>(1, kKeptPixelBudget / pixels);
            // A 1000 x 1000 first frame fits 16 777 216 / 1 000 000 = 16 frames; 500 frames then
            // need a step of (500 + 15) / 16 = 32, keeping about 16.
            step = std::max(step, (count + fit - 1) / fit);
        }
        frames.push_back(UIImage::imageWithCGImage(picture, scale, uikit::UIImageOrientationUp));
        // Each kept frame stands for step frames but plays at most three times its own delay: with
        // a step of 32, a 0.05 s delay counts 0.15 s.
        duration += sdFrameDurationAtIndex(index, source) * static_cast<double>(std::min(step, kLongestStretch));
    }
    if (duration == 0)
        duration = static_cast<double>(count) * kDurationPerFrameWithoutDelays;
    return UIImage::animatedImageWithImages(foundation::NSArray::create(std::move(frames)), duration);
}

void installQNPKAnimatedGIFCategory()
{
    // call_once adds the methods once even when several threads install at the same time.
    static std::once_flag installed;
    std::call_once(installed, [] {
        objc::ClassBuilder<UIImage> b(UIImage::staticClass());
        b.classMethod("sd_pk_animatedGIFWithData:", &sdPkAnimatedGIFWithData);
        b.classMethod("sd_frameDurationAtIndex:source:", &sdFrameDurationAtIndex);
    });
}

}
