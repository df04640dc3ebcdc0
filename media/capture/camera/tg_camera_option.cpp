/*
 * Builds a camera option from a script's options dictionary. optionWithJSON starts from the
 * defaults that the constructor and the member initializers set. parseOptions then overwrites only
 * the keys that are present with a usable type, and every other field keeps its default. Crop
 * settings come only from a "crop" dictionary and popover coordinates only from a "popover"
 * dictionary. The resolution table maps names to picker codes, and longestSide turns those codes
 * back into a pixel length.
 */
#include "media/capture/camera/tg_camera_option.h"

#include "platform/foundation/coercion.h"
#include "platform/objc/class_builder.h"
#include "runtime/constants/tmb_strings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

OBJC_DEFINE_CLASS(TGCameraOption)

using foundation::Value;

namespace {

// One row of the resolution table: the script's name and the picker code it selects.
struct ResolutionName {
    std::string_view name;
    TGCameraResolution code;
};

// Names are matched whole and case-sensitively, so "HIGH" or an unlisted size leaves the
// resolution at its default.
constexpr std::array kResolutions {
    ResolutionName { "high", TGCameraResolution::high },
    ResolutionName { "medium", TGCameraResolution::medium },
    ResolutionName { "low", TGCameraResolution::low },
    ResolutionName { "640*480", TGCameraResolution::vga640x480 },
    ResolutionName { "1280*720", TGCameraResolution::hd1280x720 },
    ResolutionName { "960*540", TGCameraResolution::qhd960x540 },
};

// Numbers and numeric texts as the platform's intValue reads them, held to 32 bits.
std::int32_t cropSideValue(Value const& value)
{
    // Clamps before the narrowing cast, so 5000000000 becomes INT32_MAX rather than wrapping; a
    // value the helper cannot read gives its fallback 0.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(foundation::lenientIntValue(value, 0), INT32_MIN, INT32_MAX));
}

// Non-string elements are skipped, so [1, "original"] still names "original".
bool sizeTypeNames(Value const& array, std::string_view text)
{
    auto const& items = array.asArray();
    return std::any_of(items.begin(), items.end(), [&](Value const& item) { return item.isString() && item.asString() == text; });
}

}

void TGCameraOption::defineMethods(objc::ClassBuilder<TGCameraOption>&) { }

// The crop size stays 0 x 0 until a "crop" dictionary gives one.
TGCameraOption::TGCameraOption()
{
    setCropWidth(0);
    setCropHeight(0);
    setSaveToAlbum(false);
    setResize(true);
    setQuality(kDefaultQuality);
    setVideoCompress(true);
    setCompressMode(TGCompressMode::originalOnly);
}

Ref<TGCameraOption> TGCameraOption::optionWithJSON(Value const& options)
{
    auto option = objc::make<TGCameraOption>();
    if (options.isDictionary())
        option->parseOptions(options);
    return option;
}

double TGCameraOption::longestSide() const
{
    // High, medium and low fall to the default and give 0, so their photos are not scaled.
    switch (m_resolution) {
    case TGCameraResolution::vga640x480:
        return 640;
    case TGCameraResolution::hd1280x720:
        return 1280;
    case TGCameraResolution::qhd960x540:
        return 960;
    default:
        return 0;
    }
}

void TGCameraOption::parseOptions(Value const& options)
{
    // The loop does not stop at a match, but the names are distinct, so at most one row sets the
    // code.
    if (auto const& resolution = options["resolution"]; resolution.isString()) {
        for (auto const& row : kResolutions) {
            if (resolution.asString() == row.name)
                m_resolution = row.code;
        }
    }
    if (auto const& crop = options["crop"]; crop.isDictionary()) {
        // The whole crop dictionary is stored on the base before its fields are read.
        setCrop(crop);
        setCropWidth(cropSideValue(crop[g_tmb_string_width]));
        setCropHeight(cropSideValue(crop[g_tmb_string_height]));
        // A missing or non-numeric quality and an explicit 0 both fall back to 80; any other value
        // keeps its integer part, so 72.9 gives 72.
        double const quality = crop["quality"].isNumber() ? crop["quality"].asDouble() : 0;
        setQuality(quality == 0 ? kDefaultQuality : foundation::clampedIntPart(quality));
        // Null counts as absent; a value the lenient reader cannot read falls back to the current
        // setting.
        if (!crop["resize"].isNull())
            setResize(foundation::lenientBoolValue(crop["resize"], resize()));
        if (!crop["saveToAlbum"].isNull())
            setSaveToAlbum(foundation::lenientBoolValue(crop["saveToAlbum"], saveToAlbum()));
    }
    if (auto const& compress = options["videoCompress"]; !compress.isNull())
        setVideoCompress(foundation::lenientBoolValue(compress, videoCompress()));
    // Both names or neither leave the mode at its default originalOnly; ["compressed"] alone gives
    // compressedOnly.
    if (auto const& sizeType = options["sizeType"]; sizeType.isArray()) {
        bool const original = sizeTypeNames(sizeType, "original");
        bool const compressed = sizeTypeNames(sizeType, "compressed");
        if (original != compressed)
            setCompressMode(original ? TGCompressMode::originalOnly : TGCompressMode::compressedOnly);
    }
    // Any other format string keeps the default JPEG (1).
    if (auto const& format = options["format"]; format.isString()) {
        if (format.asString() == g_tmb_string_png)
            m_encodingType = 0;
        else if (format.asString() == g_tmb_string_jpg)
            m_encodingType = 1;
    }
    if (auto const& filename = options[g_tmb_string_filename]; filename.isString())
        setSavePath(filename.asString());
    // Only an index that reads as 2, the number or the string "2", selects the front camera; every
    // other value keeps the rear camera (0).
    if (auto const& index = options["index"]; (index.isString() || index.isNumber()) && foundation::lenientIntValue(index, 0) == 2)
        m_cameraDevice = 1;
    // A duration that cannot be read becomes 0, which means no limit.
    if (auto const& duration = options["videoMaximumDuration"]; duration.isNumber() || duration.isString())
        m_videoMaximumDuration = foundation::lenientDoubleValue(duration, 0);

    // The rect is stored even when a coordinate is missing: that field stays 0 and rectValid is
    // false.
    if (auto const& popover = options[g_tmb_string_popover]; popover.isDictionary()) {
        bool valid = true;
        CGRect rect {};
        // Binds each key to the rect field it fills, so one loop reads all four.
        struct Coordinate {
            std::string_view key;
            CGFloat& field;
        };
        Coordinate const coordinates[] = {
            { g_tmb_string_left, rect.origin.x },
            { g_tmb_string_top, rect.origin.y },
            { g_tmb_string_width, rect.size.width },
            { g_tmb_string_height, rect.size.height },
        };
        for (auto const& coordinate : coordinates) {
            auto const& value = popover[coordinate.key];
            if (value.isNumber())
                coordinate.field = foundation::clampedIntPart(value.asDouble());
            else
                valid = false;
        }
        setRect(rect);
        setRectValid(valid);
    }
}
