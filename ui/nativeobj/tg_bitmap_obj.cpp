/*
 * Implements the bitmap's loading, saving, recycling and Base64 encoding. The static readFile and
 * saveToFile work only on plain values (a path, or a SaveRequest holding an image snapshot) and
 * return Loaded or Saved; applyLoaded and applySaved then fold those results into the object on
 * the main thread. After recycle drops the in-memory image, imgObj reloads it lazily from
 * autoLoadResPath. setAutoLoadResPath is the only code here that deletes the temporary file a
 * recycle wrote, and the destructor deletes it through that same path.
 */
#include "ui/nativeobj/tg_bitmap_obj.h"

#include "platform/foundation/atomic_file_writer.h"
#include "platform/foundation/base64.h"
#include "platform/foundation/file_manager.h"
#include "platform/image/image_decoder.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/paths/jt_path_util.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace {

// Text that starts with "data:" must contain ";base64,", and only what follows the marker is
// decoded; any other text is taken as bare Base64.
constexpr std::string_view kDataURLPrefix = "data:";
constexpr std::string_view kBase64Marker = ";base64,";
// The JPEG quality toBase64Data uses for any image whose recorded type is not "png".
constexpr double kBase64JPEGQuality = 0.5;

// The cast truncates, so a scale of 2.0 gives 2 and a fractional scale is rounded down.
int screenScale() { return static_cast<int>(uikit::UIScreen::mainScreen()->scale()); }

// The error_code overload makes a missing or unreadable path read as false instead of throwing.
bool isFile(std::filesystem::path const& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The path as given wins; only when it is not a regular file is getRetainPath's variant for the
// scale tried, and that variant is skipped when it equals the path. The result is nullopt when
// neither exists.
std::optional<std::filesystem::path> existingVariant(std::filesystem::path const& path, int scale)
{
    if (isFile(path))
        return path;
    auto variant = JTPathUtil::getRetainPath(path, scale);
    if (variant != path && isFile(variant))
        return variant;
    return std::nullopt;
}

// A Saved that carries only a failure code, with an empty path and metadata; applySaved ignores it
// because the code is not TGBitmapOK.
TGBitmapObj::Saved failure(int code)
{
    TGBitmapObj::Saved saved;
    saved.code = code;
    return saved;
}

}

OBJC_DEFINE_CLASS(TGBitmapObj)

void TGBitmapObj::defineMethods(objc::ClassBuilder<TGBitmapObj>& b)
{
    // The imgObj property reads through imgObj(), so a script read may load the image from its
    // file.
    b.property("imgObj", &TGBitmapObj::imgObj, &TGBitmapObj::setImgObj);
    b.property("imgObjNeedBackup", &TGBitmapObj::imgObjNeedBackup);
    b.method("recycle", &TGBitmapObj::recycle);
}

TGBitmapObj::TGBitmapObj() = default;

// Passing nullopt deletes any temporary file the bitmap still owns.
TGBitmapObj::~TGBitmapObj() { setAutoLoadResPath(std::nullopt); }

Ref<TGBitmapObj> TGBitmapObj::initWithPath(std::optional<Path> const& path)
{
    // A path with no existing file, or no path at all, clears any earlier autoLoadResPath and
    // deletes an owned temporary file.
    setAutoLoadResPath(path ? existingVariant(*path, screenScale()) : std::nullopt);
    return Ref<TGBitmapObj>(this);
}

void TGBitmapObj::setAutoLoadResPath(std::optional<Path> path)
{
    // The owned temporary file is deleted only when the new path differs from it, so setting the
    // same path again keeps the file. Removal errors are ignored.
    if (m_temporaryFile && path != m_temporaryFile) {
        std::error_code ignored;
        std::filesystem::remove(*m_temporaryFile, ignored);
        m_temporaryFile.reset();
    }
    m_autoLoadResPath = std::move(path);
}

Ref<uikit::UIImage> TGBitmapObj::imgObj()
{
    // The image loads only when none is in memory and a path is set. A failed decode leaves
    // m_image null, so the next read tries again. Neither the image type nor the backup flag
    // changes here.
    if (!m_image && m_autoLoadResPath)
        m_image = readFile(*m_autoLoadResPath, screenScale()).image;
    return m_image;
}

void TGBitmapObj::setImgObj(Ref<uikit::UIImage> image)
{
    // Any other image, null included, marks the bitmap for backup.
    if (image == m_image)
        return;
    m_image = std::move(image);
    m_needBackup = true;
}

std::optional<std::string> TGBitmapObj::contentTypeForImageData(std::span<std::uint8_t const> bytes)
{
    // The first byte alone decides, except for 0x52, where 12 bytes must be present and must begin
    // with "RIFF" and end with "WEBP".
    if (bytes.empty())
        return std::nullopt;
    switch (bytes[0]) {
    case 0x47:
        return "gif";
    case 0x49:
    case 0x4D:
        return "tiff";
    case 0x52: {
        if (bytes.size() < 12)
            return std::nullopt;
        std::string_view const head(reinterpret_cast<char const*>(bytes.data()), 12);
        if (head.starts_with("RIFF") && head.ends_with("WEBP"))
            return "webp";
        return std::nullopt;
    }
    case 0x89:
        return "png";
    case 0xFF:
        return "jpeg";
    default:
        return std::nullopt;
    }
}

TGBitmapObj::Loaded TGBitmapObj::readFile(Path const& path, int scale)
{
    // Loaded starts as TGBitmapNoFile, and both a missing file and a failed read return it that
    // way, so applyLoaded leaves the bitmap untouched.
    Loaded loaded;
    auto file = existingVariant(path, scale);
    if (!file)
        return loaded;
    auto read = image::decodeFile(*file);
    if (!read)
        return loaded;
    loaded.path = *file;
    // The type comes from the header bytes even when the bitmap does not decode, so applyLoaded
    // can still record it with TGBitmapUnsupportedData.
    loaded.type = contentTypeForImageData(read->head);
    auto& decoded = read->bitmap;
    // A name's "@2x" gives the image its scale, as the platform reads files.
    auto const stem = file->stem().string();
    CGFloat const imageScale = stem.ends_with("@3x") ? 3 : stem.ends_with("@2x") ? 2 : 1;
    loaded.image = decoded ? uikit::UIImage::imageWithBitmap(std::move(*decoded), imageScale) : nullptr;
    loaded.code = loaded.image ? TGBitmapOK : TGBitmapUnsupportedData;
    return loaded;
}

void TGBitmapObj::applyLoaded(Loaded loaded)
{
    // With TGBitmapNoFile nothing changes. TGBitmapUnsupportedData updates only the type, and the
    // image, path and backup flag stay as they were.
    if (loaded.code == TGBitmapNoFile)
        return;
    m_imageType = std::move(loaded.type);
    if (!loaded.image)
        return;
    // On success the bitmap is tied to the loaded file, which deletes a different owned temporary
    // file. The backup flag is cleared because the image now matches a file.
    setAutoLoadResPath(std::move(loaded.path));
    m_image = std::move(loaded.image);
    m_needBackup = false;
}

int TGBitmapObj::loadBase64Data(std::string_view text)
{
    // For "data:image/png;base64,AAAA" only "AAAA" stays.
    if (text.starts_with(kDataURLPrefix)) {
        auto const marker = text.find(kBase64Marker);
        if (marker == std::string_view::npos)
            return TGBitmapNotDataURL;
        text.remove_prefix(marker + kBase64Marker.size());
    }
    // The length is checked on the payload, after any prefix is removed, and before anything is
    // decoded.
    if (text.size() > kMaxBase64Length)
        return TGBitmapUnsupportedData;
    auto bytes = foundation::base64Decoded(text);
    // Invalid Base64 and empty output both give TGBitmapNotDataURL, while undecodable image bytes
    // give TGBitmapUnsupportedData.
    if (!bytes || bytes->empty())
        return TGBitmapNotDataURL;
    auto decoded = image::decode(*bytes);
    if (!decoded)
        return TGBitmapUnsupportedData;
    // Goes through setImgObj, so the new image is marked for backup. autoLoadResPath and imageType
    // stay unchanged.
    setImgObj(uikit::UIImage::imageWithBitmap(std::move(*decoded)));
    return TGBitmapOK;
}

TGBitmapObj::SaveRequest TGBitmapObj::saveRequest(Path path, bool overwrite, int format, double quality, std::optional<CGRect> clip)
{
    // imgObj() may reload a recycled image, so saving still works after a recycle. The captured
    // Ref is the snapshot that applySaved later compares against.
    return { imgObj(), std::move(path), overwrite, format, quality, clip };
}

TGBitmapObj::Saved TGBitmapObj::saveToFile(SaveRequest const& request)
{
    Saved saved;
    auto const& image = request.image;
    if (!image)
        return failure(TGBitmapNoImageData);
    // An image whose scale is above 1 is written under getRetainPath's variant for that scale; a
    // scale-1 image uses the path as given. The directory is created from the parent of
    // request.path.
    Path const target = image->scale() > 1 ? JTPathUtil::getRetainPath(request.path, static_cast<int>(image->scale())) : request.path;
    // This check is made early; a file that appears before the commit is caught by
    // commitWithoutReplacing.
    if (!request.overwrite && std::filesystem::exists(target))
        return failure(TGBitmapFileExists);
    if (!JTPathUtil::ensureDirExist(request.path.parent_path()))
        return failure(TGBitmapWriteFailed);

    Ref<uikit::UIImage> toWrite = image;
    CGSize const size = image->size();
    // The clip is in points and is cut to the image bounds. For a 100x50 image with clip
    // (80,10,40,60), the result is left 80, top 10, right 100, bottom 50. At scale 2 that crops
    // pixels x=160, y=20, w=40, h=80. A clip covering the whole image writes the image uncropped.
    if (request.clip) {
        // Only the part of the clip that lies on the image counts.
        CGRect const whole { { 0, 0 }, size };
        CGFloat const left = std::max(request.clip->origin.x, whole.origin.x);
        CGFloat const top = std::max(request.clip->origin.y, whole.origin.y);
        CGFloat const right = std::min(request.clip->origin.x + request.clip->size.width, size.width);
        CGFloat const bottom = std::min(request.clip->origin.y + request.clip->size.height, size.height);
        if (!(right > left) || !(bottom > top))
            return failure(TGBitmapConversionFailed);
        if (left != 0 || top != 0 || right != size.width || bottom != size.height) {
            CGFloat const s = image->scale();
            int const x = static_cast<int>(std::lround(left * s));
            int const y = static_cast<int>(std::lround(top * s));
            // Width and height are clamped to the pixel size, so rounding cannot reach past the
            // image's edge.
            int const w = std::min(static_cast<int>(std::lround((right - left) * s)), image->pixelWidth() - x);
            int const h = std::min(static_cast<int>(std::lround((bottom - top) * s)), image->pixelHeight() - y);
            toWrite = image->croppedToPixels(x, y, w, h);
            if (!toWrite)
                return failure(TGBitmapConversionFailed);
        }
    }
    // The format is checked before the writer begins, so an unknown format creates no file.
    if (request.format != TGBitmapFormatPNG && request.format != TGBitmapFormatJPEG)
        return failure(TGBitmapConversionFailed);
    auto writer = foundation::AtomicFileWriter::begin(target);
    if (!writer)
        return failure(TGBitmapWriteFailed);
    // A JPEG goes to the file as it is encoded, never held whole.
    std::size_t written = 0;
    bool appended = true;
    // append records whether each write succeeded, so a failed writeJPEG can be reported as
    // TGBitmapConversionFailed when every append succeeded and as TGBitmapWriteFailed when one
    // failed. written counts every piece passed in.
    auto const append = [&](std::span<std::uint8_t const> piece) {
        appended = bool(writer->append(piece));
        written += piece.size();
        return appended;
    };
    if (request.format == TGBitmapFormatJPEG) {
        if (!toWrite->writeJPEG(request.quality, append))
            return failure(appended ? TGBitmapConversionFailed : TGBitmapWriteFailed);
    } else {
        auto png = toWrite->pngData();
        if (!png || png->bytes().empty())
            return failure(TGBitmapConversionFailed);
        if (!append(png->bytes()))
            return failure(TGBitmapWriteFailed);
    }
    // Without overwrite, a failed commit while the target now exists means the file appeared after
    // the earlier check, and it reports TGBitmapFileExists.
    if (auto committed = request.overwrite ? writer->commit() : writer->commitWithoutReplacing(); !committed)
        return failure(!request.overwrite && std::filesystem::exists(target) ? TGBitmapFileExists : TGBitmapWriteFailed);
    saved.path = target;
    // w and h are the image's size in points, taken before any clip is applied.
    saved.metadata = {
        { "path", "file://" + target.string() },
        { "w", size.width },
        { "h", size.height },
        { "size", static_cast<std::int64_t>(written) },
    };
    return saved;
}

void TGBitmapObj::applySaved(SaveRequest const& request, Saved const& saved)
{
    // A bitmap whose image changed meanwhile keeps its own state: what was written is not it.
    if (saved.code != TGBitmapOK || request.image != m_image)
        return;
    // A clipped file holds only part of the image, so only an unclipped save re-ties the bitmap to
    // the file; that also deletes a different owned temporary file.
    if (!request.clip)
        setAutoLoadResPath(saved.path);
    m_needBackup = false;
}

void TGBitmapObj::recycle()
{
    // An unchanged image is simply dropped and reloads from autoLoadResPath later. A changed one
    // is first written as PNG. Any failure returns with the image still in memory and the flag
    // still set, so nothing is lost.
    if (m_needBackup) {
        auto png = m_image ? m_image->pngData() : nullptr;
        if (!png)
            return;
        // A changed image goes to a file of its own: the file it was loaded from may be the
        // app's own (read-only) or another format, and is never written over.
        auto const folder = JTPathUtil::runtimeTmpPath();
        if (!JTPathUtil::ensureDirExist(folder))
            return;
        Path path = JTPathUtil::uniquePathInPath(folder);
        // The file is named with the image's scale variant, as saveToFile names its files.
        if (m_image->scale() > 1)
            path = JTPathUtil::getRetainPath(path, static_cast<int>(m_image->scale()));
        if (!foundation::NSFileManager::defaultManager().writeFileAtomically(path, png->bytes()))
            return;
        // This order matters: setAutoLoadResPath first deletes an older owned temporary file, and
        // only then is the new file recorded as owned. Recording first would drop the old file
        // without deleting it.
        setAutoLoadResPath(path);
        m_temporaryFile = path;
    }
    m_image = nullptr;
    m_needBackup = false;
}

foundation::Value TGBitmapObj::toJSON() const
{
    // A bitmap with no uuid serializes as null, and "id" is null when no create id was set.
    if (m_uuid.empty())
        return nullptr;
    return foundation::Value::dictionary({ { "__id__", m_uuid }, { "id", m_createId ? foundation::Value(*m_createId) : foundation::Value() } });
}

std::optional<std::string> TGBitmapObj::toBase64Data()
{
    auto image = imgObj();
    if (!image)
        return std::nullopt;
    // PNG is used only when the recorded type is "png"; any other type, or none, is encoded as
    // JPEG at kBase64JPEGQuality.
    bool const png = m_imageType == "png";
    auto bytes = png ? image->pngData() : image->jpegData(kBase64JPEGQuality);
    if (!bytes || bytes->bytes().empty())
        return std::nullopt;
    return std::string("data:image/") + (png ? "png" : "jpeg") + ";base64," + foundation::base64Encoded(bytes->bytes());
}
