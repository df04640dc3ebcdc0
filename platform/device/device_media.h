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
    // Empty: a grey camera. Its "back" and "front" folders, where there, are what each camera
    // sees; a camera without its own folder sees the folder's own files.
    std::filesystem::path cameraFolder;

    // The folder the front or the back camera sees; empty when the device has none.
    std::filesystem::path cameraFolderFacing(bool front) const;

    static DeviceMedia current();
    static void set(DeviceMedia media);
    static void reset();
};

}
