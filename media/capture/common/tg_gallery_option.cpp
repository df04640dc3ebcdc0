/*
 * Gallery pick options. The constructor changes the base defaults (resize on, quality 80,
 * user-chosen compression), and parse lays the gallery keys over the base parse. optionWithJSON
 * makes a record and parses into it. Values are read leniently through the foundation coercions.
 * Most absent or null keys leave the current value, so what construction set survives wherever the
 * dictionary is silent.
 */
#include "media/capture/common/tg_gallery_option.h"

#include "platform/foundation/ascii_text.h"
#include "platform/foundation/coercion.h"
#include "platform/objc/class_builder.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/paths/jt_path_util.h"

#include <algorithm>
#include <climits>

OBJC_DEFINE_CLASS(TGGalleryOption)

using foundation::Value;

namespace {

// Numbers and numeric texts as the platform's intValue reads them, held to 32 bits.
std::int32_t int32Value(Value const& value)
{
    // Leniently read as a 64-bit number, defaulting to 0, then clamped into 32 bits: 5000000000
    // gives INT32_MAX.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(foundation::lenientIntValue(value, 0), INT32_MIN, INT32_MAX));
}

bool contains(Value const& array, std::string_view text)
{
    // The caller checks isArray first; only string items that equal the text count.
    auto const& items = array.asArray();
    return std::any_of(items.begin(), items.end(), [&](Value const& item) { return item.isString() && item.asString() == text; });
}

// The parent folder, ending in "/".
std::string folderOf(std::string const& path)
{
    auto const slash = path.rfind('/');
    // "a/b/c.jpg" gives "a/b/", and "/c.jpg" gives "/".
    return (slash == std::string::npos ? std::string() : path.substr(0, slash)) + "/";
}

}

TGGalleryOption::TGGalleryOption()
{
    // These replace the base defaults before any parse, so a dictionary without crop keys keeps
    // resize on and quality 80.
    setResize(true);
    setQuality(kDefaultCropQuality);
    setCompressMode(TGCompressMode::userChooses);
}

Ref<TGGalleryOption> TGGalleryOption::optionWithJSON(Value const& options, CGRect staffRect)
{
    auto option = objc::make<TGGalleryOption>();
    option->parse(options, staffRect);
    return option;
}

void TGGalleryOption::parseCrop(Value const& crop)
{
    setCropWidth(int32Value(crop[g_tmb_string_width]));
    setCropHeight(int32Value(crop[g_tmb_string_height]));
    // A quality of 0, or one that is missing or unreadable, gives 80. Any other value keeps its
    // clamped integer part, so 55.9 gives 55; it is not held to a percent range.
    double const quality = foundation::lenientDoubleValue(crop["quality"], 0);
    setQuality(quality == 0 ? kDefaultCropQuality : foundation::clampedIntPart(quality));
    // resize and saveToAlbum change only when present; an unreadable value falls back to the
    // current one.
    if (!crop["resize"].isNull())
        setResize(foundation::lenientBoolValue(crop["resize"], resize()));
    if (!crop["saveToAlbum"].isNull())
        setSaveToAlbum(foundation::lenientBoolValue(crop["saveToAlbum"], saveToAlbum()));
    // The whole dictionary is kept, which is what isCropMode tests for.
    setCrop(crop);
}

void TGGalleryOption::parse(Value const& options, CGRect staffRect)
{
    // A non-dictionary value leaves every field, including the base ones, so savePath stays none.
    if (!options.isDictionary())
        return;
    TGBaseOption::parse(options, staffRect);

    // Unlike editable, permissionAlert falls back to false when absent rather than keeping its
    // value.
    m_permissionAlert = foundation::lenientBoolValue(options["permissionAlert"], false);
    if (auto const& text = options["confirmText"]; text.isString())
        m_confirmText = text.asString();
    if (auto const& crop = options["crop"]; crop.isDictionary())
        parseCrop(crop);
    if (auto const& editable = options["editable"]; !editable.isNull())
        m_editable = foundation::lenientBoolValue(editable, m_editable);
    if (auto const& compress = options["videoCompress"]; !compress.isNull())
        setVideoCompress(foundation::lenientBoolValue(compress, videoCompress()));
    // Only numbers and strings change the animation flag; other values keep it.
    if (auto const& animated = options[g_tmb_string_animation]; animated.isNumber() || animated.isString())
        setAnimation(foundation::lenientBoolValue(animated, animation()));
    // The strict boolValue is used here, unlike the lenient reads above.
    m_multiple = foundation::boolValue(options["multiple"], false);

    if (auto const& sizeType = options["sizeType"]; sizeType.isArray()) {
        bool const original = contains(sizeType, "original");
        bool const compressed = contains(sizeType, "compressed");
        // With both sizes listed, or neither, the mode stays as it was (userChooses by default).
        // "original" alone gives originalOnly, and "compressed" alone gives compressedOnly.
        if (original != compressed)
            setCompressMode(original ? TGCompressMode::originalOnly : TGCompressMode::compressedOnly);
    }
    // A multiple pick always writes into a folder.
    if (m_multiple && savePath() && JTPathUtil::isFile(*savePath()))
        setSavePath(folderOf(*savePath()));

    // Any non-number gives 9; no upper or lower bound is applied.
    m_maximum = foundation::intValue(options["maximum"], kDefaultMaximum);
    // An array replaces the list, with non-string items dropped, so an empty array gives an empty
    // list rather than none.
    if (auto const& selected = options["selected"]; selected.isArray()) {
        std::vector<std::string> paths;
        for (auto const& item : selected.asArray()) {
            if (item.isString())
                paths.push_back(item.asString());
        }
        m_selected = std::move(paths);
    }
    // Matching g_tmb_string_none ignoring ASCII case gives all, and g_tmb_string_video gives
    // videos; any other text keeps images.
    if (auto const& filter = options[g_tmb_string_filter]; filter.isString()) {
        if (foundation::equalsIgnoringAsciiCase(filter.asString(), g_tmb_string_none))
            m_filters = TGGalleryFilter::all;
        else if (foundation::equalsIgnoringAsciiCase(filter.asString(), g_tmb_string_video))
            m_filters = TGGalleryFilter::videos;
    }
}
