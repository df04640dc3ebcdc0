/*
 * Creates images from encoded bytes, files, bundle resources, CGImages, raw RGBA and frame lists,
 * and serves their upright pixels and encodings. A still image keeps its stored picture plus an
 * orientation. bitmap() turns the picture upright once and caches the result; m_hasUpright tells
 * storedCovering that the cached copy may be reused. An animated image holds only frames: pixel
 * reads go to the frame that shownNow picks from the main loop's clock, and the pixel sizes come
 * from the first frame. pixelAt, the encoders and cropping all read through bitmap(), so they see
 * the upright picture.
 */
#include "platform/uikit/ui_image.h"

#include "platform/foundation/bundle.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/image/image_decoder.h"
#include "platform/image/jpeg_codec.h"
#include "platform/image/png_codec.h"
#include "platform/uikit/drawing_module.h"
#include "platform/uikit/ui_screen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace uikit {

namespace {

CGFloat scaleFromName(std::filesystem::path const& path)
{
    std::string const stem = path.stem().string();
    if (stem.ends_with("@2x"))
        return 2;
    if (stem.ends_with("@3x"))
        return 3;
    return 1;
}

// The encoder's 1 to 100 for the platform's 0 to 1.
int jpegLevel(CGFloat quality)
{
    // The quality is clamped, scaled and rounded, so 0.5 gives 50 and 1.2 gives 100; 0 rounds to 0
    // and the second clamp raises it to 1.
    int const level = static_cast<int>(std::lround(std::clamp<CGFloat>(quality, 0, 1) * 100));
    return std::clamp(level, 1, 100);
}

// The platform's numbering by EXIF orientation, 1 to 8.
constexpr UIImageOrientation kOrientationOfExif[] = { UIImageOrientationUp, UIImageOrientationUpMirrored,
    UIImageOrientationDown, UIImageOrientationDownMirrored, UIImageOrientationLeftMirrored, UIImageOrientationRight,
    UIImageOrientationRightMirrored, UIImageOrientationLeft };

UIImageOrientation orientationOf(TGZTransform transform)
{
    // EXIF numbers start at 1, so the value minus one indexes the table.
    return kOrientationOfExif[static_cast<int>(transform) - 1];
}

TGZTransform transformOf(UIImageOrientation orientation)
{
    auto const exif = std::find(std::begin(kOrientationOfExif), std::end(kOrientationOfExif), orientation);
    // The position found in the table plus one is the EXIF number, which is the inverse of
    // orientationOf.
    return static_cast<TGZTransform>(exif - std::begin(kOrientationOfExif) + 1);
}

TGZBitmap const& emptyBitmap()
{
    // One shared empty 4-channel bitmap, so an image without a picture can still return a valid
    // reference.
    static TGZBitmap const empty { 0, 0, 4, {} };
    return empty;
}

// Null for a null picture.
Ref<UIImage> imageOf(Ref<CGImage> picture, CGFloat scale, TGZTransform orientation)
{
    return UIImage::imageWithCGImage(std::move(picture), scale, orientationOf(orientation));
}

}

OBJC_DEFINE_CLASS(UIImage)

void UIImage::defineMethods(objc::ClassBuilder<UIImage>& b)
{
    b.classMethod("imageWithData:", &UIImage::imageWithData);
    b.classMethod("imageWithData:scale:", &UIImage::imageWithDataScale);
    b.classMethod("imageWithContentsOfFile:", &UIImage::imageWithContentsOfFile);
    b.classMethod("imageWithCGImage:scale:orientation:", &UIImage::imageWithCGImage);
    b.classMethod("imageNamed:", &UIImage::imageNamed);
    b.method("size", &UIImage::size);
    b.method("scale", &UIImage::scale);
    b.method("imageOrientation", &UIImage::imageOrientation);
    b.method("CGImage", &UIImage::CGImage);
    b.classMethod("animatedImageWithImages:duration:", &UIImage::animatedImageWithImages);
    b.method("images", &UIImage::images);
    b.method("duration", &UIImage::duration);
    b.method("drawInRect:", &UIImage::drawInRect);
    b.method("drawAtPoint:", &UIImage::drawAtPoint);
}

Ref<UIImage> UIImage::imageWithData(Ref<foundation::NSData> data) { return imageWithDataScale(std::move(data), 1); }

Ref<UIImage> UIImage::imageWithDataScale(Ref<foundation::NSData> data, CGFloat scale)
{
    if (!data || !(scale > 0))
        return nullptr;
    // For a JPEG only the header is read now; the CGImage keeps the bytes and decodes them later,
    // capped at kMaxPixels. Other formats are decoded at once.
    if (image::formatOf(data->bytes()) == image::Format::jpeg) {
        auto const header = TGZReadJPEGHeader(data->bytes());
        if (!header)
            return nullptr;
        return imageOf(CGImage::imageWithJPEG(std::move(data), *header, image::kMaxPixels), scale, header->orientation);
    }
    auto decoded = image::decodeAsStored(data->bytes());
    if (!decoded)
        return nullptr;
    return imageOf(CGImage::imageWithBitmap(std::move(decoded->bitmap)), scale, decoded->orientation);
}

Ref<UIImage> UIImage::imageWithContentsOfFile(std::string const& path)
{
    auto read = image::decodeFileAsStored(path);
    // A read that yields no bitmap counts as a failure.
    if (!read || !read->bitmap)
        return nullptr;
    return imageOf(CGImage::imageWithBitmap(std::move(*read->bitmap)), scaleFromName(path), read->orientation);
}

Ref<UIImage> UIImage::imageNamed(std::string const& name)
{
    if (name.empty())
        return nullptr;
    auto const bundle = foundation::NSBundle::mainBundle();
    auto load = [&](std::string const& file, std::string_view type) -> Ref<UIImage> {
        auto path = bundle->pathForResource(file, type);
        // A resource the bundle does not have gives null, so the caller tries the next candidate.
        return path ? imageWithContentsOfFile(path->string()) : nullptr;
    };
    // A name with its own extension is looked up as it stands, with an empty type.
    if (std::filesystem::path(name).has_extension())
        return load(name, {});
    long const screen = std::lround(UIScreen::mainScreen()->scale());
    std::vector<long> scales { screen };
    for (long scale : { 3, 2, 1 }) {
        if (scale != screen)
            scales.push_back(scale);
    }
    for (long scale : scales) {
        // Scale 1 uses the plain name, with no "@1x".
        if (auto image = load(scale == 1 ? name : name + "@" + std::to_string(scale) + "x", "png"))
            return image;
    }
    return nullptr;
}

Ref<UIImage> UIImage::imageWithCGImage(Ref<uikit::CGImage> picture, CGFloat scale, NSInteger orientation)
{
    // Everything is checked before an object is made; the orientations run from 0 to 7.
    if (!picture || !(scale > 0) || orientation < UIImageOrientationUp || orientation > UIImageOrientationRightMirrored)
        return nullptr;
    auto image = objc::make<UIImage>();
    image->m_picture = std::move(picture);
    image->m_scale = scale;
    image->m_orientation = static_cast<UIImageOrientation>(orientation);
    return image;
}

Ref<UIImage> UIImage::imageWithRGBA(int width, int height, std::span<std::uint8_t const> pixels, CGFloat scale)
{
    return imageWithRGBA(width, height, TGZPixels(pixels.begin(), pixels.end()), scale);
}

Ref<UIImage> UIImage::imageWithRGBA(int width, int height, TGZPixels pixels, CGFloat scale)
{
    // The byte count is worked out in size_t, so large sizes do not overflow int. A zero width or
    // height passes with empty pixels, and the orientation stays up.
    if (width < 0 || height < 0 || !(scale > 0) || pixels.size() != static_cast<std::size_t>(width) * height * 4)
        return nullptr;
    auto image = objc::make<UIImage>();
    image->m_picture = CGImage::imageWithBitmap(TGZBitmap { width, height, 4, std::move(pixels) });
    image->m_scale = scale;
    return image;
}

Ref<UIImage> UIImage::imageWithBitmap(TGZBitmap bitmap, CGFloat scale)
{
    // Only the dimensions are checked here; imageWithCGImage turns away a bad scale.
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return nullptr;
    return imageWithCGImage(CGImage::imageWithBitmap(std::move(bitmap)), scale, UIImageOrientationUp);
}

Ref<UIImage> UIImage::animatedImageWithImages(Ref<foundation::NSArray> images, foundation::NSTimeInterval duration)
{
    if (!images || images->count() == 0)
        return nullptr;
    auto animated = objc::make<UIImage>();
    for (unsigned long i = 0; i < images->count(); ++i) {
        auto* frame = dynamic_cast<UIImage*>(images->objectAtIndex(i).get());
        // Each entry must be a still UIImage; a non-image or an animated frame fails the whole
        // call. The duration is not checked here.
        if (!frame || !frame->m_images.empty())
            return nullptr;
        animated->m_images.emplace_back(frame);
    }
    // Scale from the first frame, as the header states.
    animated->m_scale = animated->m_images.front()->m_scale;
    animated->m_duration = duration;
    return animated;
}

Ref<foundation::NSArray> UIImage::images() const
{
    if (m_images.empty())
        return nullptr;
    // Each call builds a new array over the same frames.
    return foundation::NSArray::create(std::vector<Ref<NSObject>>(m_images.begin(), m_images.end()));
}

UIImage const& UIImage::shownAt(double seconds) const
{
    if (m_images.empty())
        return *this;
    // A duration that is not positive or not finite, or a time at or before zero, shows the first
    // frame.
    if (!(m_duration > 0) || !std::isfinite(m_duration) || !(seconds > 0))
        return *m_images.front();
    auto const count = m_images.size();
    // With 4 frames over 2 s at 5.5 s: fmod gives 1.5, /2 gives 0.75, ×4 gives 3, so frame 3
    // shows; the min keeps a rounding edge from reaching count.
    auto const shown = static_cast<std::size_t>(std::fmod(seconds, m_duration) / m_duration * static_cast<double>(count));
    return *m_images[std::min(shown, count - 1)];
}

UIImage const& UIImage::shownNow() const
{
    return m_images.empty() ? *this : shownAt(dispatch::MainLoop::mainClock()->now());
}

int UIImage::pixelWidth() const
{
    if (!m_images.empty())
        return m_images.front()->pixelWidth();
    if (!m_picture)
        return 0;
    // When the turn swaps axes, the shown width is the stored height; pixelHeight mirrors this.
    return TGZTransformSwapsAxes(transformOf(m_orientation)) ? m_picture->height() : m_picture->width();
}

int UIImage::pixelHeight() const
{
    if (!m_images.empty())
        return m_images.front()->pixelHeight();
    if (!m_picture)
        return 0;
    return TGZTransformSwapsAxes(transformOf(m_orientation)) ? m_picture->width() : m_picture->height();
}

TGZBitmap const& UIImage::bitmap() const
{
    if (!m_images.empty())
        return shownNow().bitmap();
    if (!m_picture)
        return emptyBitmap();
    if (m_orientation == UIImageOrientationUp)
        return m_picture->bitmap();
    // call_once makes the turn happen once, even when several threads ask at the same time. The
    // flag is set only after m_upright is filled, so storedCovering never reads a copy that is
    // half made.
    std::call_once(m_turned, [this] {
        m_upright = TGZTransformed(m_picture->bitmap(), transformOf(m_orientation));
        m_hasUpright = true;
    });
    return m_upright;
}

UIImage::StoredPixels UIImage::storedCovering(int width, int height, TGZBitmap& scratch) const
{
    if (!m_images.empty())
        return shownNow().storedCovering(width, height, scratch);
    if (!m_picture)
        return { emptyBitmap(), TGZTransform::identity };
    if (m_orientation == UIImageOrientationUp)
        return { m_picture->bitmapCovering(width, height, scratch), TGZTransform::identity };
    // Once bitmap() has built the upright copy, it is reused here with no turn.
    if (m_hasUpright)
        return { m_upright, TGZTransform::identity };
    TGZTransform const turn = transformOf(m_orientation);
    // The request is in shown size, so for a turn that swaps axes the stored picture must cover
    // height by width.
    if (TGZTransformSwapsAxes(turn))
        std::swap(width, height);
    return { m_picture->bitmapCovering(width, height, scratch), turn };
}

TGZBitmap const& UIImage::bitmapCovering(int width, int height, TGZBitmap& scratch) const
{
    auto const stored = storedCovering(width, height, scratch);
    // No turn is needed, so the pixels pass through without a copy.
    if (stored.turn == TGZTransform::identity)
        return stored.pixels;
    // The turned copy is made before it replaces what it is made from.
    scratch = TGZTransformed(stored.pixels, stored.turn);
    return scratch;
}

std::uint32_t UIImage::pixelAt(int x, int y) const
{
    auto const& upright = bitmap();
    // Reads go through bitmap(), so the coordinates are in the upright picture.
    if (x < 0 || y < 0 || x >= upright.width || y >= upright.height)
        return 0;
    // Row-major, 4 bytes per pixel: x=2, y=1 in a width of 10 is byte (10+2)*4 = 48.
    std::uint8_t const* p = &upright.pixels[(static_cast<std::size_t>(y) * upright.width + x) * 4];
    // The channels are packed in stored order, the first byte highest.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void UIImage::drawInRect(CGRect rect) const { drawing_module::drawImageInRect(*this, rect); }

// The rectangle takes the image's size in points, not pixels.
void UIImage::drawAtPoint(CGPoint point) const { drawInRect({ point, size() }); }

Ref<foundation::NSData> UIImage::pngData() const
{
    // An empty or pictureless image gives null before any encoding.
    if (pixelWidth() <= 0 || pixelHeight() <= 0)
        return nullptr;
    auto bytes = TGZEncodePNG(bitmap());
    return bytes ? foundation::NSData::create(std::move(*bytes)) : nullptr;
}

Ref<foundation::NSData> UIImage::jpegData(CGFloat quality) const
{
    if (pixelWidth() <= 0 || pixelHeight() <= 0)
        return nullptr;
    auto bytes = TGZEncodeJPEG(bitmap(), jpegLevel(quality));
    return bytes ? foundation::NSData::create(std::move(*bytes)) : nullptr;
}

bool UIImage::writeJPEG(CGFloat quality, TGZByteSink const& sink) const
{
    return pixelWidth() > 0 && pixelHeight() > 0 && TGZWriteJPEG(bitmap(), jpegLevel(quality), sink);
}

Ref<UIImage> UIImage::croppedToPixels(int x, int y, int width, int height) const
{
    // The test is written as x > pixelWidth() - width so that x + width cannot overflow: in a
    // 100-wide image, x=90 with width 20 fails 90 > 80 and is refused.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > pixelWidth() - width || y > pixelHeight() - height)
        return nullptr;
    // The crop is cut from the upright bitmap, and the new image has a scale of 1 and is up.
    return imageWithRGBA(width, height, TGZCropped(bitmap(), x, y, width, height).pixels, 1);
}

Ref<foundation::NSData> UIImagePNGRepresentation(UIImage* image)
{
    // A null image gives null.
    return image ? image->pngData() : nullptr;
}

Ref<foundation::NSData> UIImageJPEGRepresentation(UIImage* image, CGFloat quality)
{
    return image ? image->jpegData(quality) : nullptr;
}

}
