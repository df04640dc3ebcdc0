#pragma once

// The options of one image compression (compressImage:'s first argument), read from the
// script's dictionary:
//   "src"        the source: a script path, relative ones against the calling page's folder
//   "dst"        the output, a script path ("compressImg_<n>.jpg|png" when it names a folder);
//                without it a new name in the app's "_doc"
//   "overwrite"  an existing output may be replaced (also lets "dst" name an existing file)
//   "format"     "png", "jpg" or "jpeg", any case; else the source's extension, else JPEG
//   "quality"    percent, taken as an integer; below 0 gives 0.001, above 100 gives 1
//   "width", "height"  measurements (a number, "<n>px" or "<n>%") of the output size
//   "rotate"     90, 180 or 270 degrees clockwise; anything else is 0
//   "clip"       {"left", "top", "width", "height"} measurements in the turned picture
// Only a record with a source reads format, output, rotation, quality, size and clip.
//
// A plain record: made and read on one thread at a time (the compression's global queue).

#include "bridge/zip/image_codec.h"
#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "runtime/paths/jt_path_context.h"
#include "runtime/plugin/call_arguments.h"

#include <cstdint>
#include <string>

class TGZCompressImgOptions : public NSObject {
    OBJC_CLASS(TGZCompressImgOptions, NSObject)
public:
    static constexpr char kOutputPrefix[] = "compressImg_";
    static constexpr double kDefaultQuality = 0.5;
    static constexpr double kLowestQuality = 0.001;

    // "parse:withContext:withBaseUrl:": a new record filled by parseOptions (the instance
    // method of the same selector). `baseUrl` is the calling page's folder.
    static Ref<TGZCompressImgOptions> parse(foundation::Value const& options, JTPathContext const& context,
        std::string const& baseUrl);
    void parseOptions(foundation::Value const& options, JTPathContext const& context, std::string const& baseUrl);

    // The output format from the options' "format" and the input path.
    void parseFormat(runtime::ScriptOptions const& options);
    // outputSize from the width and height values against the (upright) picture's size.
    void parseScaleSize(CGSize imageSize);
    // clipRect and isClipValid from the clip value against the turned picture's size.
    void parseClipSize(CGSize imageSize);
    // The size rule. Each value is read as a measurement against `size`; a result of 0 or less
    // becomes the reference. A value counts when it could be read and, with `overflow` on, is
    // not above `overflowSize`. Both count: both; one counts: the other follows the
    // reference's aspect; neither: `defaultSize`.
    static CGSize parseWidth(foundation::Value const& widthValue, foundation::Value const& heightValue, CGSize size,
        CGSize defaultSize, CGSize overflowSize, bool overflow);

    // Whether the options' "format" can be used: absent (null), or "png", "jpg", "jpeg" in any
    // case.
    static bool isAcceptedFormat(runtime::ScriptOptions const& options);

    foundation::Value widthValue;
    foundation::Value heightValue;
    foundation::Value clipValue;
    bool isOverwrite { false };
    bool isClipValid { false };
    TGZOutputFormat outputFormat { TGZOutputFormat::jpeg };
    // Clockwise degrees: 0, 90, 180 or 270.
    std::int32_t transform { 0 };
    // System paths; empty when absent or not mappable.
    std::string inputPath;
    std::string outputPath;
    double outputQuality { kDefaultQuality };
    CGSize outputSize {};
    CGRect clipRect {};
};
