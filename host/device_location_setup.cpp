/*
 * Copies the entry's location settings. When a track file is named, it reads that file from the
 * app folder, parses it as JSON and then as a track, and stores the track in the copy. The copy is
 * then handed to the shared DeviceLocation. A failure at any of those three steps returns an error
 * naming the file's absolute path, and then nothing is set.
 */
#include "host/device_location_setup.h"

#include "platform/corelocation/device_location.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"

namespace host {

foundation::ErrorOr<void> setUpDeviceLocation(runtime::AppDeviceEntry const& entry, std::filesystem::path const& appFolder)
{
    // The settings are copied so the track can be filled in without changing the const entry.
    auto settings = entry.location;
    if (!settings.trackFile.empty()) {
        auto const file = std::filesystem::absolute(appFolder / settings.trackFile);
        auto fail = [&](std::string const& why) {
            return foundation::Error { "VexaShellDevice", 1, "the device's location track " + file.string() + " " + why };
        };
        auto bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(file);
        if (!bytes)
            return fail("cannot be read: " + bytes.error().message);
        auto value = foundation::parseJson(std::string_view(reinterpret_cast<char const*>(bytes->data()), bytes->size()));
        if (!value)
            return fail("is not JSON: " + value.error().message);
        auto track = corelocation::LocationSettings::parseTrack(*value);
        if (!track)
            return fail("is not a track: " + track.error().message);
        settings.track = std::move(*track);
    }
    corelocation::DeviceLocation::shared().set(std::move(settings));
    return {};
}

}
