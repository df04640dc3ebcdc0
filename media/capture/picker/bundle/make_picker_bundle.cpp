// Lays the picker's resource bundle into a folder at build time:
//   make_picker_bundle FOLDER
// makes FOLDER/QNPKImagePickerController.bundle anew, with the picker's images as "@2x" PNG
// files and its language folders (en, zh-Hans, zh-Hant, vi) with the words of its own keys,
// and beside it the photo editor's toolbar images and the runtime bundle's images.

#include "media/capture/picker/bundle/picker_bundle_images.h"
#include "platform/image/png_codec.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Each language folder's Localizable.strings: the keys that are no English text, as the
// limited-access notice's "Limit tips".
struct LanguageWords {
    char const* language;
    char const* limitTips;
};

constexpr LanguageWords kLanguages[] = {
    { "en", "You let this app see only some of your photos. Tap here to allow access to all of them in Settings." },
    { "zh-Hans", "你只允许本应用访问部分照片。轻点此处，前往设置允许访问全部照片。" },
    { "zh-Hant", "你只允許本應用程式存取部分照片。輕點此處，前往設定允許存取全部照片。" },
    { "vi", "Bạn chỉ cho phép xem một số ảnh. Chạm vào đây để cho phép xem tất cả trong Cài đặt." },
};

bool write(std::filesystem::path const& path, std::vector<std::uint8_t> const& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return bool(file);
}

bool writeWords(std::filesystem::path const& folder, LanguageWords const& words)
{
    std::string const text = std::string("\"Limit tips\" = \"") + words.limitTips + "\";\n";
    return write(folder / "Localizable.strings", std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Each image as a PNG file named name + suffix in the folder.
bool writeImages(std::vector<media::PickerBundleImage> const& images, std::filesystem::path const& folder, char const* suffix)
{
    for (auto const& image : images) {
        auto const png = TGZEncodePNG(image.pixels);
        auto const file = folder / (image.name + suffix);
        if (!png || !write(file, *png)) {
            std::fprintf(stderr, "make_picker_bundle: cannot write %s\n", file.c_str());
            return false;
        }
    }
    return true;
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_picker_bundle FOLDER\n");
        return 2;
    }
    auto const bundle = std::filesystem::path(argv[1]) / "QNPKImagePickerController.bundle";
    std::error_code error;
    std::filesystem::remove_all(bundle, error);
    for (auto const& words : kLanguages) {
        auto const folder = bundle / (std::string(words.language) + ".lproj");
        if (!error)
            std::filesystem::create_directories(folder, error);
        if (!error && !writeWords(folder, words)) {
            std::fprintf(stderr, "make_picker_bundle: cannot write %s\n", folder.c_str());
            return 1;
        }
    }
    if (error) {
        std::fprintf(stderr, "make_picker_bundle: cannot make %s: %s\n", bundle.c_str(), error.message().c_str());
        return 1;
    }
    if (!writeImages(media::drawPickerBundleImages(), bundle, "@2x.png") || !writeImages(media::drawEditorToolbarImages(), argv[1], "")
        || !writeImages(media::drawRuntimeBundleImages(), argv[1], ""))
        return 1;
    return 0;
}
