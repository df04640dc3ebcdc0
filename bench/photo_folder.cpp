/*
 * Encodes one synthetic 4032 x 3024 picture as a JPEG at 0.9, writes it as IMG_0000.jpg and
 * hard-links each further name to it, so the folder needs one encode and one file's data on disk.
 */
#include "bench/photo_folder.h"

#include "bench/photo_pixels.h"
#include "platform/uikit/ui_image.h"

#include <cstdio>
#include <fstream>

void writePhotoFolder(std::filesystem::path const& folder, int count)
{
    namespace fs = std::filesystem;
    int const width = 4032, height = 3024;
    auto const jpeg = uikit::UIImage::imageWithRGBA(width, height, photoPixels(width, height))->jpegData(0.9);
    auto const first = folder / "IMG_0000.jpg";
    fs::create_directories(folder);
    auto const& bytes = jpeg->bytes();
    std::ofstream(first, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A count of 0 or 1 still writes IMG_0000.jpg.
    for (int i = 1; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
        fs::create_hard_link(first, folder / name);
    }
}
