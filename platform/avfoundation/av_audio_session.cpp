/*
 * Keeps the audio session's category, options, active flag, output volume and route override in
 * memory, and logs each setter call so it can be read back. The setters can be made to fail, and
 * when they do they leave the state as it was. Record permission is read from and written to the
 * device permissions store under its microphone entry. The simulate methods post to the default
 * notification centre with the session as object, and AudioSessionSetProperty forwards a route
 * override to the shared instance.
 */
#include "platform/avfoundation/av_audio_session.h"

#include "platform/device/device_permissions.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/notification_center.h"
#include "platform/objc/class_builder.h"

#include <algorithm>
#include <cstring>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVAudioSession)

namespace {

// '!pri': the session refuses the change.
constexpr std::int64_t kSessionRefused = 0x21707269;

// The function-local static lets resetSharedInstance clear the instance that sharedInstance hands
// out.
Ref<AVAudioSession>& sharedSlot()
{
    static Ref<AVAudioSession> session;
    return session;
}

}

void AVAudioSession::defineMethods(objc::ClassBuilder<AVAudioSession>& b)
{
    b.classMethod("sharedInstance", &AVAudioSession::sharedInstance);
    b.property("outputVolume", &AVAudioSession::outputVolume);
    b.property("isActive", &AVAudioSession::isActive);
}

Ref<AVAudioSession> AVAudioSession::sharedInstance()
{
    auto& session = sharedSlot();
    // Made on first use, and made again with default state after a reset.
    if (!session)
        session = objc::make<AVAudioSession>();
    return session;
}

void AVAudioSession::resetSharedInstance() { sharedSlot() = nullptr; }

bool AVAudioSession::record(std::string name, std::string value, foundation::Error* error)
{
    // The call is logged before the failure check, so refused calls still appear in calls().
    m_calls.push_back({ std::move(name), std::move(value) });
    if (!m_failsCalls)
        return true;
    if (error)
        *error = { AVAudioSessionErrorDomain, kSessionRefused, "the audio session refused the change" };
    return false;
}

bool AVAudioSession::setCategory(std::string const& category, foundation::Error* error)
{
    // Passes 0 for options, so this overload also clears any options set before.
    return setCategory(category, 0, error);
}

bool AVAudioSession::setCategory(std::string const& category, std::uint64_t options, foundation::Error* error)
{
    // The logged value is the category alone, or the category, a space and the decimal options:
    // options 8 gives "AVAudioSessionCategoryPlayAndRecord 8".
    if (!record("setCategory", category + (options ? " " + std::to_string(options) : ""), error))
        return false;
    m_category = category;
    m_options = options;
    return true;
}

bool AVAudioSession::setActive(bool active, foundation::Error* error)
{
    if (!record("setActive", active ? "YES" : "NO", error))
        return false;
    m_active = active;
    return true;
}

AVAudioSessionRecordPermission AVAudioSession::recordPermission() const
{
    // Only authorized maps to Granted; every status other than notDetermined and authorized counts
    // as Denied.
    switch (foundation::DevicePermissions::shared().status(foundation::kMicrophonePermission)) {
    case foundation::PermissionStatus::notDetermined:
        return AVAudioSessionRecordPermissionUndetermined;
    case foundation::PermissionStatus::authorized:
        return AVAudioSessionRecordPermissionGranted;
    default:
        return AVAudioSessionRecordPermissionDenied;
    }
}

void AVAudioSession::requestRecordPermission(std::function<void(bool)> completion)
{
    foundation::DevicePermissions::shared().request(foundation::kMicrophonePermission,
        [completion = std::move(completion)](foundation::PermissionStatus status) {
            // A null completion is skipped; any status but authorized answers false.
            if (completion)
                completion(status == foundation::PermissionStatus::authorized);
        });
}

void AVAudioSession::setRecordPermission(AVAudioSessionRecordPermission permission)
{
    using foundation::PermissionStatus;
    // Any value other than Granted or Denied becomes notDetermined.
    auto const status = permission == AVAudioSessionRecordPermissionGranted ? PermissionStatus::authorized
        : permission == AVAudioSessionRecordPermissionDenied                 ? PermissionStatus::denied
                                                                             : PermissionStatus::notDetermined;
    foundation::DevicePermissions::shared().set(foundation::kMicrophonePermission, status);
}

void AVAudioSession::setPermissionAnswer(bool grants)
{
    using foundation::PermissionStatus;
    // Sets how the device's prompt will be answered, not the current status.
    foundation::DevicePermissions::shared().setAsk(foundation::kMicrophonePermission,
        { .answer = grants ? PermissionStatus::authorized : PermissionStatus::denied });
}

void AVAudioSession::simulateVolumeChange(float volume)
{
    // The volume is clamped before it is stored, so 1.5 becomes 1.0.
    setObserved(m_outputVolume, std::clamp(volume, 0.0f, 1.0f), "outputVolume");
}

void AVAudioSession::simulateInterruption(AVAudioSessionInterruptionType type)
{
    // The interruption type goes into the user info as a 64-bit integer under its key.
    foundation::NSNotificationCenter::defaultCenter().post(AVAudioSessionInterruptionNotification, Ref<NSObject>(this),
        foundation::Value::dictionary({ { AVAudioSessionInterruptionTypeKey, static_cast<std::int64_t>(type) } }));
}

void AVAudioSession::simulateRouteChange(AVAudioSessionRouteChangeReason reason)
{
    foundation::NSNotificationCenter::defaultCenter().post(AVAudioSessionRouteChangeNotification, Ref<NSObject>(this),
        foundation::Value::dictionary({ { AVAudioSessionRouteChangeReasonKey, static_cast<std::int64_t>(reason) } }));
}

std::int32_t AudioSessionSetProperty(std::uint32_t property, std::uint32_t size, void const* data)
{
    // Only the route-override property is handled; any other property answers the
    // unsupported-property code.
    if (property != kAudioSessionProperty_OverrideAudioRoute)
        return kAudioSessionUnsupportedPropertyError;
    // The size must be exactly 4 bytes and data non-null.
    if (size != sizeof(std::uint32_t) || !data)
        return kAudioSessionBadPropertySizeError;
    std::uint32_t route = 0;
    // memcpy reads the value without depending on how data is aligned; any 4-byte value is stored
    // as the override.
    std::memcpy(&route, data, sizeof route);
    auto session = AVAudioSession::sharedInstance();
    session->overrideOutputAudioPort(route);
    return 0;
}

}
