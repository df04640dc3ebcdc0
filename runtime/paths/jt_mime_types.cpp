/*
 * Maps a file's extension to a MIME type through a fixed table. The extension is taken without its
 * dot and ASCII-lowercased, then compared with each entry in turn. An absent or unknown extension
 * gives no type.
 */
#include "runtime/paths/jt_path_util.h"

#include "platform/foundation/ascii_text.h"

#include <array>

namespace {

// One table entry: a lowercase extension without its dot, and the type it maps to.
struct MimeType {
    std::string_view extension;
    std::string_view type;
};

// Each extension appears once, so at most one entry matches. Some types are shared by two
// extensions: htm and html, jpg and jpeg, tif and tiff.
constexpr std::array kMimeTypes {
    MimeType { "txt", "text/plain" },
    MimeType { "html", "text/html" },
    MimeType { "htm", "text/html" },
    MimeType { "css", "text/css" },
    MimeType { "csv", "text/csv" },
    MimeType { "xml", "text/xml" },
    MimeType { "js", "application/javascript" },
    MimeType { "json", "application/json" },
    MimeType { "pdf", "application/pdf" },
    MimeType { "zip", "application/zip" },
    MimeType { "doc", "application/msword" },
    MimeType { "docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document" },
    MimeType { "xls", "application/vnd.ms-excel" },
    MimeType { "xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" },
    MimeType { "ppt", "application/vnd.ms-powerpoint" },
    MimeType { "pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation" },
    MimeType { "png", "image/png" },
    MimeType { "jpg", "image/jpeg" },
    MimeType { "jpeg", "image/jpeg" },
    MimeType { "gif", "image/gif" },
    MimeType { "webp", "image/webp" },
    MimeType { "bmp", "image/bmp" },
    MimeType { "svg", "image/svg+xml" },
    MimeType { "ico", "image/x-icon" },
    MimeType { "tif", "image/tiff" },
    MimeType { "tiff", "image/tiff" },
    MimeType { "heic", "image/heic" },
    MimeType { "mp3", "audio/mpeg" },
    MimeType { "wav", "audio/wav" },
    MimeType { "aac", "audio/aac" },
    MimeType { "m4a", "audio/mp4" },
    MimeType { "amr", "audio/amr" },
    MimeType { "caf", "audio/x-caf" },
    MimeType { "mp4", "video/mp4" },
    MimeType { "m4v", "video/x-m4v" },
    MimeType { "mov", "video/quicktime" },
    MimeType { "3gp", "video/3gpp" },
    MimeType { "m3u8", "application/vnd.apple.mpegurl" },
};

}

std::optional<std::string> JTPathUtil::getMimeTypeFromPath(Path const& path)
{
    // extension() keeps the leading dot, so "a.PNG" gives ".PNG". A name such as ".bashrc" has no
    // extension under the standard's rule, so it gives no type.
    auto extension = path.extension().string();
    if (extension.empty())
        return std::nullopt;
    // ".PNG" becomes "png", which matches the table. "a." has extension ".", which leaves an empty
    // text that matches nothing.
    auto lowered = foundation::asciiLowercased(std::string_view(extension).substr(1));
    for (auto const& known : kMimeTypes) {
        if (known.extension == lowered)
            return std::string(known.type);
    }
    return std::nullopt;
}
