/*
 * Builds attachments only for files that can be read and whose first bytes the image decoder
 * recognises as a known format. Only the identifier is bound as a selector.
 */
#include "platform/usernotifications/un_notification_attachment.h"

#include "platform/image/image_decoder.h"
#include "platform/objc/class_builder.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace usernotifications {

OBJC_DEFINE_CLASS(UNNotificationAttachment)

void UNNotificationAttachment::defineMethods(objc::ClassBuilder<UNNotificationAttachment>& b)
{
    b.method("identifier", &UNNotificationAttachment::identifier);
}

namespace {

bool isImageFile(std::string const& path)
{
    // A missing or unreadable file reads no bytes, so the count is 0 and the file is refused.
    std::ifstream in(path, std::ios::binary);
    // At most 32 leading bytes are sniffed; a shorter file passes just what was read.
    std::array<std::uint8_t, 32> head {};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    auto const count = static_cast<std::size_t>(in.gcount());
    return count > 0 && image::formatOf(std::span<std::uint8_t const>(head.data(), count)) != image::Format::unknown;
}

}

Ref<UNNotificationAttachment> UNNotificationAttachment::attachmentWithIdentifier(std::string identifier, std::string const& url,
    Ref<foundation::NSError>* error)
{
    std::string path = url.starts_with("file://") ? url.substr(7) : url;
    if (path.empty() || !isImageFile(path)) {
        // The error is written only when the caller supplied a place for it.
        if (error)
            *error = foundation::NSError::create({ "UNErrorDomain", 100, "Invalid attachment file URL" });
        return nullptr;
    }
    auto attachment = objc::make<UNNotificationAttachment>();
    attachment->m_identifier = std::move(identifier);
    attachment->m_path = std::move(path);
    return attachment;
}

}
