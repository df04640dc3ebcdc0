#pragma once

// What the camera sees for scan views: a grey upright scene of the phone's frame size with a
// small QR code of the text in its middle. A 375 x 667 scan view's window sees the middle 720
// pixels of the frame, so the code fits inside it.

#include "platform/device/device_media.h"
#include "platform/device/device_permissions.h"
#include "tests/support/test_barcodes.h"
#include "tests/support/test_pictures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace scantest {

inline void showCamera(std::filesystem::path const& folder, std::string const& text)
{
    testpictures::Picture picture { 1080, 1920, std::vector<std::uint8_t>(1080 * 1920 * 4, 160) };
    auto const code = testbarcodes::qrPicture({ { testbarcodes::bytesOf(text), std::nullopt } }, 4);
    int const left = 540 - code.width / 2;
    int const top = 960 - code.height / 2;
    for (int row = 0; row < code.height; ++row)
        std::copy_n(code.pixels.data() + row * code.width * 4, code.width * 4, picture.pixels.data() + ((top + row) * 1080 + left) * 4);
    std::ofstream(folder / "scene.png", std::ios::binary) << testpictures::pngOf(picture);
}

// The camera, allowed, looks at the folder.
inline void useCamera(std::filesystem::path const& folder)
{
    foundation::DevicePermissions::shared().set(foundation::kCameraPermission, foundation::PermissionStatus::authorized);
    auto media = foundation::DeviceMedia::current();
    media.cameraFolder = folder;
    foundation::DeviceMedia::set(media);
}

}
