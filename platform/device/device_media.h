#pragma once

// What the phone's media hardware and library hold, as the host was told: the sound the
// microphone hears, the folder the photo library starts from and the folder the camera sees.
// The stand-ins that read them take them when they start.
//
// Threading: set before the application launches; read from any thread (modules load on the
// thread that first needs them). reset() stands for a fresh process.

#include <filesystem>

namespace foundation {

struct DeviceMedia {
    // The microphone hears the file when one is named, else a tone of this many hertz.
    int microphoneTone { 440 };
    std::filesystem::path microphoneFile;
    // Empty: no photos.
    std::filesystem::path photosFolder;
    // Empty: a grey camera.
    std::filesystem::path cameraFolder;

    static DeviceMedia current();
    static void set(DeviceMedia media);
    static void reset();
};

}
