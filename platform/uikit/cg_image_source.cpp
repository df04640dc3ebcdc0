/*
 * Classifies the data once, at creation. Unknown formats hold no pictures, a GIF is indexed into
 * per-frame records that give its count and delays, and any other format counts one picture.
 * Non-GIF pictures are decoded again on every imageAtIndex call. GIF frames come from one
 * TGZGIFReader kept under m_mutex, which is stepped forward and reopened only when an earlier
 * frame is asked for. Properties come from injected entries first, then from the frame records.
 */
#include "platform/uikit/cg_image_source.h"

#include "platform/foundation/ns_number.h"
#include "platform/image/image_decoder.h"
#include "platform/objc/class_builder.h"

namespace uikit {

namespace {

// Below this a delay plays as 0.1 s, as viewers play it.
constexpr double kShortestDelay = 0.011;
constexpr double kDelayOfShortOnes = 0.1;

Ref<foundation::NSDictionary> gifPropertiesOf(TGZGIFFrame const& frame)
{
    std::vector<foundation::NSDictionary::Entry> gif;
    if (frame.delayCentiseconds) {
        double const unclamped = *frame.delayCentiseconds / 100.0;
        // Example: a stored delay of 1 centisecond is 0.01 s, below 0.011, so DelayTime reads 0.1
        // while UnclampedDelayTime keeps 0.01; 2 centiseconds stays 0.02 in both.
        double const delay = unclamped < kShortestDelay ? kDelayOfShortOnes : unclamped;
        gif.emplace_back(kCGImagePropertyGIFUnclampedDelayTime, foundation::NSNumber::numberWithDouble(unclamped));
        gif.emplace_back(kCGImagePropertyGIFDelayTime, foundation::NSNumber::numberWithDouble(delay));
    }
    // A frame without a stored delay still gets a {GIF} entry, holding an empty dictionary.
    return foundation::NSDictionary::create({ { kCGImagePropertyGIFDictionary, foundation::NSDictionary::create(std::move(gif)) } });
}

}

OBJC_DEFINE_CLASS(CGImageSource)

Ref<CGImageSource> CGImageSource::createWithData(Ref<foundation::NSData> data)
{
    if (!data)
        return nullptr;
    auto source = objc::make<CGImageSource>();
    // Bytes that may change under the source are copied once.
    source->m_data = dynamic_cast<foundation::NSMutableData*>(data.get()) ? foundation::NSData::create(data->bytes()) : std::move(data);
    auto const bytes = source->m_data->bytes();
    switch (image::formatOf(bytes)) {
    case image::Format::unknown:
        break;
    case image::Format::gif:
        source->m_isGIF = true;
        // An index that fails leaves the count at zero, so the source then answers no images and
        // no properties.
        if (auto index = TGZIndexGIF(bytes, image::kMaxPixels)) {
            source->m_frames = std::move(index->frames);
            source->m_count = source->m_frames.size();
        }
        break;
    default:
        source->m_count = 1;
    }
    return source;
}

std::size_t CGImageSource::count() const { return m_count; }

Ref<CGImage> CGImageSource::imageAtIndex(std::size_t index) const
{
    if (index >= m_count)
        return nullptr;
    if (!m_isGIF) {
        auto decoded = image::decodeAsStored(m_data->bytes());
        return decoded ? CGImage::imageWithBitmap(std::move(decoded->bitmap)) : nullptr;
    }
    std::lock_guard guard(m_mutex);
    // The reader only moves forward, so an index behind its position needs a fresh reader that
    // starts from the first frame.
    if (!m_reader || m_reader->position() > index) {
        auto reader = TGZGIFReader::open(m_data->bytes(), image::kMaxPixels);
        if (!reader)
            return nullptr;
        m_reader.emplace(std::move(*reader));
    }
    TGZBitmap const* screen = nullptr;
    // Steps until the reader has passed index; the last screen it handed back is the composite for
    // that frame. A failing step returns null.
    while (m_reader->position() <= index) {
        auto next = m_reader->next();
        if (!next)
            return nullptr;
        screen = *next;
    }
    // imageWithBitmap takes its bitmap by value, so the reader's screen is copied here and the
    // reader keeps its own.
    return CGImage::imageWithBitmap(*screen);
}

Ref<foundation::NSDictionary> CGImageSource::propertiesAtIndex(std::size_t index) const
{
    if (index >= m_count)
        return nullptr;
    std::lock_guard guard(m_mutex);
    // Injected properties win over the frame's own, but only for indices below the count, which is
    // checked first.
    if (auto injected = m_injected.find(index); injected != m_injected.end())
        return injected->second;
    return m_isGIF ? gifPropertiesOf(m_frames[index]) : foundation::NSDictionary::create();
}

void CGImageSource::injectPropertiesAtIndex(std::size_t index, Ref<foundation::NSDictionary> properties)
{
    std::lock_guard guard(m_mutex);
    m_injected[index] = std::move(properties);
}

Ref<CGImageSource> CGImageSourceCreateWithData(Ref<foundation::NSData> data, Ref<foundation::NSDictionary>)
{
    return CGImageSource::createWithData(std::move(data));
}

std::size_t CGImageSourceGetCount(CGImageSource* source) { return source ? source->count() : 0; }

Ref<CGImage> CGImageSourceCreateImageAtIndex(CGImageSource* source, std::size_t index, Ref<foundation::NSDictionary>)
{
    return source ? source->imageAtIndex(index) : nullptr;
}

Ref<foundation::NSDictionary> CGImageSourceCopyPropertiesAtIndex(CGImageSource* source, std::size_t index, Ref<foundation::NSDictionary>)
{
    return source ? source->propertiesAtIndex(index) : nullptr;
}

}
