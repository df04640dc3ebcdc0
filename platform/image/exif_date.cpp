/*
 * Parses the JPEG's EXIF through libexif and returns the first well-formed date, trying
 * DateTimeOriginal in the EXIF directory before DateTime in the main one. An entry counts only
 * when it is ASCII, holds at least 19 bytes, and its first 19 characters keep the fixed layout;
 * anything after them, such as the terminating NUL, is dropped.
 */
#include "platform/image/exif_date.h"

#include <libexif/exif-data.h>

#include <memory>

namespace {

struct ExifDataCloser {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

// "YYYY:MM:DD HH:MM:SS": the only form EXIF allows; cameras that know no date write blanks.
bool wellFormed(std::string const& text)
{
    if (text.size() != 19)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        bool const separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        // Positions 4, 7, 13 and 16 must be ':', position 10 a space, and every other one a digit,
        // so a blank-filled value fails at position 0.
        if (separator ? c != (i == 10 ? ' ' : ':') : (c < '0' || c > '9'))
            return false;
    }
    return true;
}

std::optional<std::string> asciiEntry(ExifData* exif, ExifIfd ifd, ExifTag tag)
{
    ExifEntry* entry = exif_content_get_entry(exif->ifd[ifd], tag);
    // An entry shorter than 19 bytes is refused here, before the 19-byte copy below would read
    // past its data.
    if (!entry || entry->format != EXIF_FORMAT_ASCII || entry->size < 19)
        return std::nullopt;
    std::string text(reinterpret_cast<char const*>(entry->data), 19);
    return wellFormed(text) ? std::optional(std::move(text)) : std::nullopt;
}

}

std::optional<std::string> TGZReadEXIFDate(std::span<std::uint8_t const> jpeg)
{
    std::unique_ptr<ExifData, ExifDataCloser> exif(exif_data_new_from_data(jpeg.data(), static_cast<unsigned>(jpeg.size())));
    if (!exif)
        return std::nullopt;
    if (auto original = asciiEntry(exif.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL))
        return original;
    return asciiEntry(exif.get(), EXIF_IFD_0, EXIF_TAG_DATE_TIME);
}
