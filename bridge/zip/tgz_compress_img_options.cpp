/*
 * Turns compressImage:'s option dictionary into a TGZCompressImgOptions record in two phases.
 * parseOptions runs before the image is loaded: it resolves source and output paths, format,
 * rotation and quality, and keeps width, height and clip as raw values. Once the compressor knows
 * the picture's dimensions, parseScaleSize and then parseClipSize turn those values into
 * outputSize and clipRect through the shared parseWidth rule.
 */
#include "bridge/zip/tgz_compress_img_options.h"

#include "platform/objc/class_builder.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/paths/jt_path_util.h"
#include "platform/foundation/ascii_text.h"
#include "runtime/arguments/measurement.h"

#include <algorithm>
#include <filesystem>

OBJC_DEFINE_CLASS(TGZCompressImgOptions)

using foundation::Value;

namespace {

// A measurement and whether it could be read; unreadable ones stand at -1.
struct Measured {
    double value;
    bool readable;
};

// Measured against a reference, so a percentage becomes a share of it; the -1 for unreadable
// values lets parseWidth's fallback replace them.
Measured measure(Value const& value, double reference)
{
    auto read = JT_Parse_GetMeasurement(value, reference);
    return read ? Measured { *read, true } : Measured { -1, false };
}

std::string_view suffixOf(TGZOutputFormat format)
{
    return format == TGZOutputFormat::png ? g_tmb_string_png : g_tmb_string_jpg;
}

}

Ref<TGZCompressImgOptions> TGZCompressImgOptions::parse(Value const& options, JTPathContext const& context,
    std::string const& baseUrl)
{
    auto record = objc::make<TGZCompressImgOptions>();
    record->parseOptions(options, context, baseUrl);
    return record;
}

void TGZCompressImgOptions::parseOptions(Value const& given, JTPathContext const& context, std::string const& baseUrl)
{
    runtime::ScriptOptions const options(given);
    if (auto src = options.text(g_tmb_string_src)) {
        if (auto path = JTPathUtil::h5Path2SysPath(*src, baseUrl, context))
            inputPath = path->string();
    }
    isOverwrite = options.boolean("overwrite", false);
    // Without a source the rest keeps its defaults, and the compressor refuses the empty input.
    if (inputPath.empty())
        return;

    parseFormat(options);
    // The suffix follows the format just parsed, so parseFormat must run first.
    auto const suffix = suffixOf(outputFormat);
    auto output = [&]() -> std::optional<std::filesystem::path> {
        if (auto dst = options.text("dst"))
            return JTPathUtil::absolutePath(*dst, kOutputPrefix, suffix, isOverwrite, context);
        return JTPathUtil::uniqueNameInAppDocHasPrefix(kOutputPrefix, suffix, context);
    }();
    if (output)
        outputPath = output->string();

    auto const rotate = options.integer("rotate", 0);
    // Any other value, such as 45 or -90, leaves the picture unturned.
    transform = (rotate == 90 || rotate == 180 || rotate == 270) ? static_cast<std::int32_t>(rotate) : 0;

    if (!options["quality"].isNull()) {
        // 75 gives 0.75, 250 is capped at 1, and -5 becomes kLowestQuality; without the key 0.5
        // stays.
        double const quality = options.integer("quality", 50) / 100.0;
        outputQuality = quality < 0 ? kLowestQuality : std::min(quality, 1.0);
    }
    widthValue = options[g_tmb_string_width];
    heightValue = options[g_tmb_string_height];
    clipValue = options["clip"];
}

bool TGZCompressImgOptions::isAcceptedFormat(runtime::ScriptOptions const& options)
{
    // A present "format" that is not text reads as empty and is refused.
    if (options["format"].isNull())
        return true;
    auto const text = foundation::asciiLowercased(options.text("format").value_or(""));
    return text == "png" || text == "jpg" || text == "jpeg";
}

void TGZCompressImgOptions::parseFormat(runtime::ScriptOptions const& options)
{
    auto text = foundation::asciiLowercased(options.text("format").value_or(""));
    if (text.empty()) {
        // Without a format the extension decides, minus its dot: "a.PNG" gives png, and anything
        // else or none gives JPEG.
        text = foundation::asciiLowercased(std::filesystem::path(inputPath).extension().string());
        if (!text.empty())
            text.erase(0, 1);
    }
    outputFormat = text == "png" ? TGZOutputFormat::png : TGZOutputFormat::jpeg;
}

void TGZCompressImgOptions::parseScaleSize(CGSize imageSize)
{
    outputSize = parseWidth(widthValue, heightValue, imageSize, imageSize, {}, false);
}

void TGZCompressImgOptions::parseClipSize(CGSize imageSize)
{
    if (!clipValue.isDictionary()) {
        // No clip dictionary keeps the whole picture, counted as valid.
        clipRect = { {}, imageSize };
        isClipValid = true;
        return;
    }
    auto const left = measure(clipValue[g_tmb_string_left], imageSize.width);
    auto const top = measure(clipValue[g_tmb_string_top], imageSize.height);
    CGPoint const origin { left.readable ? left.value : 0, top.readable ? top.value : 0 };
    // An unreadable left or top means 0; a readable one must fall inside, so left 120 or -10 on a
    // 100-pixel width is invalid.
    isClipValid = origin.x >= 0 && origin.x < imageSize.width && origin.y >= 0 && origin.y < imageSize.height;
    if (!isClipValid)
        return;
    CGSize const remaining { imageSize.width - origin.x, imageSize.height - origin.y };
    // Width and height are measured against the whole picture but may not exceed what remains
    // right of and below the origin. One that does is dropped, and the other's aspect or the
    // remainder decides.
    clipRect = { origin,
        parseWidth(clipValue[g_tmb_string_width], clipValue[g_tmb_string_height], imageSize, remaining, remaining, true) };
}

CGSize TGZCompressImgOptions::parseWidth(Value const& widthValue, Value const& heightValue, CGSize size,
    CGSize defaultSize, CGSize overflowSize, bool overflow)
{
    auto width = measure(widthValue, size.width);
    if (width.value <= 0)
        width.value = size.width;
    // A width that fell back to the reference still counts only if it was readable.
    bool const widthCounts = width.readable && (!overflow || width.value <= overflowSize.width);
    auto height = measure(heightValue, size.height);
    if (height.value <= 0)
        height.value = size.height;
    bool const heightCounts = height.readable && (!overflow || height.value <= overflowSize.height);

    if (widthCounts && heightCounts)
        return { width.value, height.value };
    // Size 400x200 with only width 100 counting gives 100x50.
    if (widthCounts)
        return { width.value, size.height * width.value / size.width };
    if (heightCounts)
        return { size.width * height.value / size.height, height.value };
    return defaultSize;
}
