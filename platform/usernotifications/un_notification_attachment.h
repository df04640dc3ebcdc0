#pragma once

// An image shown with a notification. Made from a file that must be a readable image; when
// its request is added the centre moves the file into a store of its own, so the caller's
// copy is gone and a later file of the same name cannot change what is shown.
//
// Plain object, made and read on the main thread.

#include "platform/foundation/ns_error.h"
#include "platform/objc/object.h"

#include <string>

namespace usernotifications {

class UNNotificationAttachment : public NSObject {
    OBJC_CLASS(UNNotificationAttachment, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UNNotificationAttachment>&);
    UNNotificationAttachment() = default;

    // "attachmentWithIdentifier:URL:options:error:": url is "file://" and a path, or a path.
    // Null, with the error set, when the file is missing or not an image.
    static Ref<UNNotificationAttachment> attachmentWithIdentifier(std::string identifier, std::string const& url,
        Ref<foundation::NSError>* error = nullptr);

    std::string const& identifier() const { return m_identifier; }
    // Where the file is now: the caller's path until the centre stores it.
    std::string const& path() const { return m_path; }
    void moveTo(std::string path) { m_path = std::move(path); }

private:
    std::string m_identifier;
    std::string m_path;
};

}
