#pragma once

// The app's audio session: its category and options, whether it is active, the record
// permission, the device's output volume (observable as "outputVolume"), the speaker override
// of the output route, and the system's interruption and route-change notifications, posted to
// the default notification centre with the session as object.
//
// Test face: simulateInterruption and simulateRouteChange stand for the system; the permission
// the user gives, the hardware volume buttons and failing calls are set; what was asked is read
// back (calls()). resetSharedInstance() stands for a fresh process.
//
// Threading: main thread only. Lifetime: one shared instance until resetSharedInstance().

#include "platform/foundation/error.h"
#include "platform/foundation/key_value_observing.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace avfoundation {

inline constexpr char AVAudioSessionCategoryAmbient[] = "AVAudioSessionCategoryAmbient";
inline constexpr char AVAudioSessionCategorySoloAmbient[] = "AVAudioSessionCategorySoloAmbient";
inline constexpr char AVAudioSessionCategoryPlayback[] = "AVAudioSessionCategoryPlayback";
inline constexpr char AVAudioSessionCategoryRecord[] = "AVAudioSessionCategoryRecord";
inline constexpr char AVAudioSessionCategoryPlayAndRecord[] = "AVAudioSessionCategoryPlayAndRecord";

enum AVAudioSessionCategoryOptions : std::uint64_t {
    AVAudioSessionCategoryOptionMixWithOthers = 0x1,
    AVAudioSessionCategoryOptionDuckOthers = 0x2,
    AVAudioSessionCategoryOptionAllowBluetooth = 0x4,
    AVAudioSessionCategoryOptionDefaultToSpeaker = 0x8,
};

// Four-character codes, as the platform gives them.
enum AVAudioSessionRecordPermission : std::uint32_t {
    AVAudioSessionRecordPermissionUndetermined = 0x756e6474, // 'undt'
    AVAudioSessionRecordPermissionDenied = 0x64656e79,       // 'deny'
    AVAudioSessionRecordPermissionGranted = 0x67726e74,      // 'grnt'
};

inline constexpr char AVAudioSessionInterruptionNotification[] = "AVAudioSessionInterruptionNotification";
inline constexpr char AVAudioSessionRouteChangeNotification[] = "AVAudioSessionRouteChangeNotification";
inline constexpr char AVAudioSessionInterruptionTypeKey[] = "AVAudioSessionInterruptionTypeKey";
inline constexpr char AVAudioSessionRouteChangeReasonKey[] = "AVAudioSessionRouteChangeReasonKey";

enum AVAudioSessionInterruptionType : std::int64_t {
    AVAudioSessionInterruptionTypeEnded = 0,
    AVAudioSessionInterruptionTypeBegan = 1,
};

enum AVAudioSessionRouteChangeReason : std::int64_t {
    AVAudioSessionRouteChangeReasonUnknown = 0,
    AVAudioSessionRouteChangeReasonNewDeviceAvailable = 1,
    AVAudioSessionRouteChangeReasonOldDeviceUnavailable = 2,
    AVAudioSessionRouteChangeReasonCategoryChange = 3,
    AVAudioSessionRouteChangeReasonOverride = 4,
};

inline constexpr char AVAudioSessionErrorDomain[] = "NSOSStatusErrorDomain";

class AVAudioSession : public NSObject, public foundation::KeyValueObservable {
    OBJC_CLASS(AVAudioSession, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVAudioSession>&);
    static Ref<AVAudioSession> sharedInstance();

    AVAudioSession() = default;

    // Each answers whether it took effect; a failure fills `error` when one is given.
    bool setCategory(std::string const& category, foundation::Error* error = nullptr);
    bool setCategory(std::string const& category, std::uint64_t options, foundation::Error* error = nullptr);
    bool setActive(bool active, foundation::Error* error = nullptr);
    std::string const& category() const { return m_category; }
    std::uint64_t categoryOptions() const { return m_options; }
    bool isActive() const { return m_active; }

    // The device's "microphone" permission (platform/device/device_permissions.h).
    AVAudioSessionRecordPermission recordPermission() const;
    // An undetermined permission raises the device's prompt; the completion runs on a later
    // turn of the main loop with whether recording is granted.
    void requestRecordPermission(std::function<void(bool granted)> completion);

    // 0 to 1; observable as "outputVolume".
    float outputVolume() const { return m_outputVolume; }

    // The output route's override (AudioSessionSetProperty of 'ovrd'): none or the speaker.
    std::uint32_t routeOverride() const { return m_routeOverride; }
    void overrideOutputAudioPort(std::uint32_t route) { m_routeOverride = route; }

    // Test face.
    struct Call {
        std::string name;
        std::string value;
    };
    std::vector<Call> const& calls() const { return m_calls; }
    // The device's microphone permission, and how its prompt is answered (at once).
    static void setRecordPermission(AVAudioSessionRecordPermission permission);
    static void setPermissionAnswer(bool grants);
    void setFailsCalls(bool fails) { m_failsCalls = fails; }
    // The hardware buttons: clamped to 0..1, observers told.
    void simulateVolumeChange(float volume);
    void simulateInterruption(AVAudioSessionInterruptionType type);
    void simulateRouteChange(AVAudioSessionRouteChangeReason reason);
    static void resetSharedInstance();

private:
    bool record(std::string name, std::string value, foundation::Error* error);

    std::string m_category { AVAudioSessionCategorySoloAmbient };
    std::uint64_t m_options { 0 };
    bool m_active { false };
    float m_outputVolume { 0.5f };
    std::uint32_t m_routeOverride { 0 };
    bool m_failsCalls { false };
    std::vector<Call> m_calls;
};

// AudioToolbox's session property call, for the route override: 'ovrd' with a 4-byte value,
// kAudioSessionOverrideAudioRoute_None or _Speaker. Answers 0 or an OSStatus.
inline constexpr std::uint32_t kAudioSessionProperty_OverrideAudioRoute = 0x6f767264; // 'ovrd'
inline constexpr std::uint32_t kAudioSessionOverrideAudioRoute_None = 0;
inline constexpr std::uint32_t kAudioSessionOverrideAudioRoute_Speaker = 0x73706b72; // 'spkr'
inline constexpr std::int32_t kAudioSessionUnsupportedPropertyError = 0x3f707270; // '?prp'
inline constexpr std::int32_t kAudioSessionBadPropertySizeError = 0x2173697a;     // '!siz'
std::int32_t AudioSessionSetProperty(std::uint32_t property, std::uint32_t size, void const* data);

}
