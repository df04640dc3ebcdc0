/*
 * Configures the simulated device before launch in a fixed order. The screen, idiom and OS,
 * permissions, rooms, share and speech services, notifications, login and payment cannot fail
 * here. The media paths and the location can fail, and the scripted user's steps are read last. A
 * path comes from a command-line option, relative to the working directory, or from the manifest,
 * relative to the app folder; chosen resolves it and expect checks it. The first failure is
 * returned and stops the later steps, while the settings already applied stay in place.
 */
#include "host/device_setup.h"

#include "host/device_location_setup.h"
#include "host/device_login_setup.h"
#include "host/device_payment_setup.h"
#include "host/device_services_setup.h"
#include "host/device_notifications.h"
#include "platform/device/device_media.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/device/device_rooms.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/device/jt_device_os_info.h"

#include <system_error>

namespace host {

namespace {

using runtime::AppDeviceEntry;

// Every set-up failure shares this domain and code 1, so only the message tells them apart.
foundation::Error setUpError(std::string message) { return { "VexaShellDevice", 1, std::move(message) }; }

void setUpScreenAndSystem(AppDeviceEntry const& entry, HostOptions::Device device)
{
    // Pad if either the command line or the manifest asks for it, so the manifest cannot turn
    // --device pad back into a phone.
    bool const pad = device == HostOptions::Device::pad || entry.idiom == AppDeviceEntry::Idiom::pad;
    uikit::UIDevice::setUserInterfaceIdiom(pad ? uikit::UIUserInterfaceIdiomPad : uikit::UIUserInterfaceIdiomPhone);
    uikit::UIDevice::setModel(pad ? "iPad" : "iPhone");
    uikit::UIDevice::setHasNotch(entry.notch);
    // The major number gets a ".0" minor part for UIDevice.
    uikit::UIDevice::setSystemVersion(std::to_string(entry.os) + ".0");
    // --device pad is the pad's own screen, whatever the manifest says.
    auto const screen = device != HostOptions::Device::pad && entry.screen ? *entry.screen
        : pad                                                               ? AppDeviceEntry::Screen { 820, 1180, 2 }
                                                                            : AppDeviceEntry::Screen {};
    // The bounds and scale come from the screen chosen above: the manifest's screen unless
    // --device pad is given, otherwise 820 x 1180 at scale 2 for a pad, or the Screen default for
    // a phone.
    auto main = uikit::UIScreen::mainScreen();
    main->setBounds({ { 0, 0 }, { screen.width, screen.height } });
    main->setScale(screen.scale);
    // JTDeviceOSInfo gets a code derived from the major number rather than the version string.
    JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(entry.os));
    JTDeviceOSInfo::setIsIPhoneX(entry.notch);
    foundation::NSBundle::setPreferredLanguages(entry.languages);
}

void setUpPermissions(AppDeviceEntry const& entry)
{
    auto& permissions = foundation::DevicePermissions::shared();
    // Each named permission gets both its current status and the answer its prompt will give.
    for (auto const& [name, permission] : entry.permissions) {
        permissions.set(name, permission.status);
        permissions.setAsk(name, permission.ask);
    }
}

// The option's path (from the working directory) or the manifest's (inside the app folder),
// made absolute; empty when neither names one.
std::filesystem::path chosen(std::optional<std::filesystem::path> const& option, std::filesystem::path const& inApp,
    std::filesystem::path const& appFolder)
{
    // An option wins even when the manifest also names a path.
    if (option)
        return std::filesystem::absolute(*option);
    // An empty manifest path stays empty, meaning none, instead of resolving to the app folder
    // itself.
    return inApp.empty() ? inApp : std::filesystem::absolute(appFolder / inApp);
}

foundation::ErrorOr<void> expect(std::filesystem::path const& path, bool folder, std::string const& what)
{
    std::error_code error;
    // The error_code overloads do not throw, so a path that cannot be examined counts as not
    // there.
    bool const there = folder ? std::filesystem::is_directory(path, error) : std::filesystem::is_regular_file(path, error);
    // An empty path means nothing was named and passes; for example, with no photos folder set the
    // check succeeds.
    if (!path.empty() && !there)
        return setUpError("the device's " + what + " " + path.string() + " is not " + (folder ? "a folder" : "a file"));
    return {};
}

foundation::ErrorOr<void> setUpMedia(HostOptions const& options, AppDeviceEntry const& entry)
{
    foundation::DeviceMedia media;
    media.microphoneTone = entry.microphoneTone;
    // The microphone file has no command-line option, so only the manifest's path can apply.
    media.microphoneFile = chosen(std::nullopt, entry.microphoneFile, options.appFolder);
    media.photosFolder = chosen(options.photosFolder, entry.photos, options.appFolder);
    media.cameraFolder = chosen(options.cameraFolder, entry.camera, options.appFolder);
    // All three checks run before any result is looked at. The first failure, in microphone,
    // photos, camera order, is returned, and DeviceMedia is then never set.
    for (auto checked : { expect(media.microphoneFile, false, "microphone file"), expect(media.photosFolder, true, "photos"),
             expect(media.cameraFolder, true, "camera") }) {
        if (!checked)
            return checked.error();
    }
    foundation::DeviceMedia::set(std::move(media));
    return {};
}

// The room the rooms SDK stand-in plays once the user enters one.
void setUpRooms(AppDeviceEntry const& entry) { foundation::DeviceRooms::set(entry.rooms); }

foundation::ErrorOr<std::vector<UserStep>> readUserSteps(std::filesystem::path const& file)
{
    // No user file means no steps, not an error.
    if (file.empty())
        return std::vector<UserStep> {};
    auto bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(file);
    if (!bytes)
        return setUpError("cannot read the device's user " + file.string() + ": " + bytes.error().message);
    // The file's bytes are viewed as text in place for the JSON parser.
    auto steps = foundation::parseJson(std::string_view(reinterpret_cast<char const*>(bytes->data()), bytes->size()));
    if (!steps)
        return setUpError("the device's user " + file.string() + " is not JSON: " + steps.error().message);
    auto parsed = parseUserSteps(*steps);
    // Every failure names the file: first a read failure, then invalid JSON, then steps that do
    // not fit their format.
    if (!parsed)
        return setUpError(file.string() + ": " + parsed.error().message);
    return parsed;
}

}

foundation::ErrorOr<std::vector<UserStep>> setUpDevice(HostOptions const& options, AppDeviceEntry const& entry)
{
    setUpScreenAndSystem(entry, options.device);
    setUpPermissions(entry);
    setUpRooms(entry);
    setUpDeviceServices(entry);
    setUpDeviceNotifications(entry.notifications);
    setUpDeviceLogin(entry);
    setUpDevicePayment(entry);
    // When media or location fails, all the settings applied above stay in place.
    if (auto media = setUpMedia(options, entry); !media)
        return media.error();
    if (auto location = setUpDeviceLocation(entry, options.appFolder); !location)
        return location.error();
    // The user file is chosen like the photos and camera folders: --user first, else the
    // manifest's user inside the app folder.
    return readUserSteps(chosen(options.userFile, entry.user, options.appFolder));
}

}
