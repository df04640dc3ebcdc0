#pragma once

// The permissions the phone's user gave the app (photos, camera, microphone, ...), and the
// prompts the system raises to ask for one. A permission is decided (authorized, limited,
// denied, restricted) or undetermined; an undetermined one says how its prompt is answered: on
// its own `afterSeconds` later on the main loop's clock, or by the person (answer(), the host's
// scripted user). A prompt is not drawn; it is shown from the first request until it is
// answered, and every request made meanwhile hears the one answer.
//
// Test face: set() and setAsk() stand for the device's settings; prompts() and answer() for
// the person. reset() stands for a fresh process: every permission undetermined, denied when
// asked, at once.
//
// Threading: main thread only, with a main loop installed, except status(), which any thread may
// read (the photo library's fetches ask it whether access is limited).

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

inline constexpr char kPhotosPermission[] = "photos";
inline constexpr char kCameraPermission[] = "camera";
inline constexpr char kMicrophonePermission[] = "microphone";
// Authorized stands for always; whenInUse is this permission's alone.
inline constexpr char kLocationPermission[] = "location";
inline constexpr char kNotificationsPermission[] = "notifications";

// provisional: notifications delivered quietly, without the user having been asked.
enum class PermissionStatus { notDetermined, authorized, limited, denied, restricted, whenInUse, provisional };

struct PermissionAsk {
    // What the prompt's answer decides: authorized, limited (photos), whenInUse (location) or denied.
    PermissionStatus answer { PermissionStatus::denied };
    double afterSeconds { 0 };
    // Answered by the person, not after the delay.
    bool byUser { false };
};

class DevicePermissions {
public:
    using Completion = std::function<void(PermissionStatus)>;

    static DevicePermissions& shared();

    // A decided status (notDetermined: undetermined, asked as before).
    void set(std::string const& name, PermissionStatus status);
    // How the prompt of the permission, while undetermined, is answered.
    void setAsk(std::string const& name, PermissionAsk ask);
    PermissionStatus status(std::string_view name) const;

    // A decided permission answers on a later turn; an undetermined one shows its prompt
    // (once) and answers when the prompt is answered.
    void request(std::string const& name, Completion completion);

    // Names of the prompts shown.
    std::vector<std::string> prompts() const;
    // The person answers a shown prompt; false when no prompt of that name is shown.
    bool answer(std::string_view name, PermissionStatus answer);

    static void reset();

private:
    struct Permission {
        std::string name;
        PermissionStatus status { PermissionStatus::notDetermined };
        PermissionAsk ask;
        // Requests waiting for the shown prompt.
        std::vector<Completion> waiting;
        bool prompting { false };
        // Tells a delayed answer from one meant for an earlier prompt.
        unsigned prompt { 0 };
    };

    Permission& entry(std::string_view name);
    Permission const* find(std::string_view name) const;
    void decide(Permission& permission, PermissionStatus status);

    // Guards the table against status() from other threads; never held while calling out.
    mutable std::mutex m_mutex;
    std::vector<Permission> m_permissions;
};

}
