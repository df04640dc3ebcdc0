#pragma once

// A page's bitmap: an image in memory that can also live in a file. Reading imgObj when the
// image is not in memory loads it from autoLoadResPath; setting another image marks it for
// backup (imgObjNeedBackup) until it is tied to a file again by a save or a recycle.
//
// Work off the main thread never touches a bitmap: a file load (readFile) and a save
// (saveToFile) take plain values and answer plain values, which the main thread then applies
// (applyLoaded, applySaved). A save encodes the image it was given when it was asked for, an
// immutable snapshot, so recycling, clearing or loading the bitmap meanwhile changes nothing
// in what is written.
//
// Sizes are capped before anything is allocated: a picture of more pixels than the image
// layer reads, or Base64 text longer than kMaxBase64Length, is refused with code 10.
//
// A recycle that writes the image to a temporary file owns that file: it is deleted when the
// bitmap goes (cleared, or its plugin released) or is tied to another file.
//
// Threading: main thread, except the static members, which are pure and safe from any thread.

#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"
#include "platform/uikit/ui_image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

enum TGBitmapCode : int {
    TGBitmapOK = 0,
    TGBitmapBadParameters = -1,
    TGBitmapFileExists = 1,
    TGBitmapNoFile = -4,
    TGBitmapWriteFailed = -5,
    TGBitmapNoWebview = -99,
    TGBitmapNotDataURL = 9,
    TGBitmapUnsupportedData = 10,
    TGBitmapNoImageData = 11,
    TGBitmapConversionFailed = 12,
    TGBitmapNotFound = 13,
};

enum TGBitmapFormat : int { TGBitmapFormatPNG = 0, TGBitmapFormatJPEG = 1 };

class TGBitmapObj : public NSObject {
    OBJC_CLASS(TGBitmapObj, NSObject)
public:
    using Path = std::filesystem::path;
    static constexpr std::size_t kMaxBase64Length = std::size_t(128) << 20;

    struct Loaded {
        int code { TGBitmapNoFile };
        Path path;
        std::optional<std::string> type;
        Ref<uikit::UIImage> image;
    };
    struct SaveRequest {
        Ref<uikit::UIImage> image;
        Path path;
        bool overwrite { false };
        int format { TGBitmapFormatJPEG };
        double quality { 0.5 };
        std::optional<CGRect> clip;
    };
    struct Saved {
        int code { TGBitmapOK };
        Path path;
        foundation::Value::Dictionary metadata;
    };

    static void defineMethods(objc::ClassBuilder<TGBitmapObj>&);

    TGBitmapObj();
    ~TGBitmapObj() override;

    // "initWithPath:": the file, or its variant at the screen's scale, when either exists.
    Ref<TGBitmapObj> initWithPath(std::optional<Path> const& path);

    Ref<uikit::UIImage> imgObj();
    void setImgObj(Ref<uikit::UIImage> image);
    // Without loading it.
    bool hasImageInMemory() const { return bool(m_image); }
    bool imgObjNeedBackup() const { return m_needBackup; }
    std::string const& uuid() const { return m_uuid; }
    void setUuid(std::string uuid) { m_uuid = std::move(uuid); }
    std::optional<std::string> const& createId() const { return m_createId; }
    void setCreateId(std::optional<std::string> id) { m_createId = std::move(id); }
    std::optional<Path> const& autoLoadResPath() const { return m_autoLoadResPath; }
    std::optional<std::string> const& imageType() const { return m_imageType; }

    // "contentTypeForImageData:": "gif", "tiff", "webp", "png", "jpeg" or none.
    static std::optional<std::string> contentTypeForImageData(std::span<std::uint8_t const> bytes);

    // The first half of load:result:, off the main thread: the file or its screen-scale variant.
    static Loaded readFile(Path const& path, int screenScale);
    void applyLoaded(Loaded loaded);
    int loadBase64Data(std::string_view text);

    // The image as it is now, for a save.
    SaveRequest saveRequest(Path path, bool overwrite, int format, double quality, std::optional<CGRect> clip);
    // saveToFile:isOverwrite:format:quality:hasClip:clipRect:metaData:, off the main thread.
    static Saved saveToFile(SaveRequest const& request);
    void applySaved(SaveRequest const& request, Saved const& saved);

    void recycle();
    foundation::Value toJSON() const;
    std::optional<std::string> toBase64Data();

private:
    void setAutoLoadResPath(std::optional<Path> path);

    Ref<uikit::UIImage> m_image;
    bool m_needBackup { false };
    std::string m_uuid;
    std::optional<std::string> m_createId;
    std::optional<Path> m_autoLoadResPath;
    std::optional<std::string> m_imageType;
    // The temporary file a recycle wrote, while autoLoadResPath names it.
    std::optional<Path> m_temporaryFile;
};
