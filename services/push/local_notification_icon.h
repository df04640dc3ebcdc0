#pragma once

// The picture of a local notification: a web image downloaded through the engine's image
// loader (bounded, and a failed load leaves nothing behind), or a file copied into a file of
// its own, so that each notification shows its own picture. Either way the answer is the
// attachment to add, or none.
//
// Threading: main thread; the download's answer comes on the main loop. The load keeps
// itself alive until it answers.

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/object.h"
#include "platform/usernotifications/un_notification_attachment.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace services::push {

// The largest picture a notification takes, as on the device.
inline constexpr std::int64_t kMaxIconBytes = 10 << 20;

using IconCompletion = std::function<void(Ref<usernotifications::UNNotificationAttachment>)>;

// Downloads url into a folder of its own under folder, named by the server's suggested name
// made safe, then answers its attachment.
void loadWebIcon(std::string const& url, std::filesystem::path const& folder, IconCompletion completion);

// Copies file into a new file under folder and answers its attachment; none when the copy fails
// or the file is no image.
Ref<usernotifications::UNNotificationAttachment> copiedIcon(std::filesystem::path const& file, std::filesystem::path const& folder);

class LocalNotificationIconLoad : public NSObject {
    OBJC_CLASS(LocalNotificationIconLoad, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<LocalNotificationIconLoad>&);
    LocalNotificationIconLoad() = default;

    void start(std::string const& url, std::filesystem::path const& folder, IconCompletion completion);
    void imageLoaded(Ref<NSObject> image, std::string const& path, long type, Ref<foundation::NSDictionary> userInfo);
    void imageloadError(Ref<foundation::NSError> error, Ref<foundation::NSDictionary> userInfo);

private:
    void finish(Ref<usernotifications::UNNotificationAttachment> attachment);

    IconCompletion m_completion;
    Ref<LocalNotificationIconLoad> m_self;
};

}
