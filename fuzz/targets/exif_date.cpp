// The date in a JPEG's EXIF segment: nothing, or a well-formed "YYYY:MM:DD HH:MM:SS".
#include "fuzz/fuzz_target.h"
#include "platform/image/exif_date.h"

#include "tests/support/exif_segment.h"
#include "tests/support/test_pictures.h"

#include <cctype>

VX_FUZZ_TARGET(exif_date)
{
    auto date = TGZReadEXIFDate(input);
    if (!date)
        return;
    VX_FUZZ_CHECK(date->size() == 19);
    // The second bound keeps the walk within the 19 pattern positions even when the size check
    // above has already failed on a longer string.
    for (std::size_t i = 0; i < date->size() && i < 19; ++i) {
        char c = (*date)[i];
        // Positions 4 and 7 part year, month and day, 13 and 16 part hour, minute and second, and
        // 10 holds the space, as in "2023:12:31 23:59:59".
        if (i == 4 || i == 7 || i == 13 || i == 16)
            VX_FUZZ_CHECK(c == ':');
        else if (i == 10)
            VX_FUZZ_CHECK(c == ' ');
        else
            VX_FUZZ_CHECK(std::isdigit(static_cast<unsigned char>(c)));
    }
}

VX_FUZZ_SEEDS(exif_date)
{
    auto picture = testpictures::quadrants(4, 4);
    // This seed wraps an EXIF segment in just the JPEG start and end markers with no picture data
    // between; the last seed's segment is built without any date text.
    std::string bare = "\xff\xd8" + testsupport::exifSegment(6, "2024:05:01 10:00:00") + "\xff\xd9";
    return { fuzz::bytesOf(testpictures::jpegOf(picture, 80, 3, "2023:12:31 23:59:59")), fuzz::bytesOf(bare),
        fuzz::bytesOf("\xff\xd8" + testsupport::exifSegment(1) + "\xff\xd9") };
}
