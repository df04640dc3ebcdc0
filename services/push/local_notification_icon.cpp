/*
 * Produces the picture of a local notification as a UNNotificationAttachment, identified by a
 * fresh UUID and pointing at a file URL. LocalNotificationIconLoad does one download and then
 * ends. start stores the completion and a reference to itself, and passes itself to loadWebImage
 * as the object to be called back. Both callbacks, imageLoaded and imageloadError, end in finish,
 * which drops the self reference and calls the completion at most once. copiedIcon does the same
 * wrapping synchronously for a file that is already on disk.
 */
#include "services/push/local_notification_icon.h"

#include "platform/foundation/ns_uuid.h"
#include "platform/objc/class_builder.h"
#include "runtime/net/web_image_load.h"

#include <system_error>

namespace services::push {

OBJC_DEFINE_CLASS(LocalNotificationIconLoad)

namespace {

// A counter shared by the download folders and the copied file names. It is incremented before
// use, so the first name gets 1.
std::uint64_t nextFile = 0;

Ref<usernotifications::UNNotificationAttachment> attachmentFor(std::string const& path)
{
    return usernotifications::UNNotificationAttachment::attachmentWithIdentifier(
        foundation::NSUUID::UUID()->UUIDString(), "file://" + path);
}

}

void LocalNotificationIconLoad::defineMethods(objc::ClassBuilder<LocalNotificationIconLoad>& b)
{
    b.method("imageLoaded:imagePath:type:userInfo:", &LocalNotificationIconLoad::imageLoaded);
    b.method("imageloadError:userInfo:", &LocalNotificationIconLoad::imageloadError);
}

void LocalNotificationIconLoad::start(std::string const& url, std::filesystem::path const& folder, IconCompletion completion)
{
    m_completion = std::move(completion);
    // This reference to itself keeps the object alive while the loader holds it; finish releases
    // it.
    m_self = Ref<LocalNotificationIconLoad>(this);
    // A folder of its own, so two notifications' icons of the same name stay apart.
    auto const target = folder / ("icon-" + std::to_string(++nextFile)) / "";
    // When loadWebImage refuses the request straight away, finish runs at once with a null
    // attachment, so the completion is still called.
    if (!runtime::net::loadWebImage(url, target.string(), Ref<NSObject>(this), nullptr, kMaxIconBytes,
            runtime::net::SaveNaming::byResponse))
        finish(nullptr);
}

void LocalNotificationIconLoad::imageLoaded(Ref<NSObject>, std::string const& path, long, Ref<foundation::NSDictionary>)
{
    // An empty saved path counts as a failure and answers null rather than an attachment.
    finish(path.empty() ? nullptr : attachmentFor(path));
}

void LocalNotificationIconLoad::imageloadError(Ref<foundation::NSError>, Ref<foundation::NSDictionary>) { finish(nullptr); }

void LocalNotificationIconLoad::finish(Ref<usernotifications::UNNotificationAttachment> attachment)
{
    // keep holds what may be the last reference until this function returns, so the object
    // outlives the completion call. Emptying m_completion makes any later call to finish do
    // nothing.
    auto const keep = std::exchange(m_self, nullptr);
    if (auto completion = std::exchange(m_completion, {}))
        completion(std::move(attachment));
}

void loadWebIcon(std::string const& url, std::filesystem::path const& folder, IconCompletion completion)
{
    objc::make<LocalNotificationIconLoad>()->start(url, folder, std::move(completion));
}

Ref<usernotifications::UNNotificationAttachment> copiedIcon(std::filesystem::path const& file, std::filesystem::path const& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The error is ignored here: a missing folder makes copy_file fail below, and that failure is
    // reported.
    fs::create_directories(folder, error);
    // Each copy gets a new name; with the counter at 4, "a.png" becomes
    // "localNotificationImage-5.png". overwrite_existing covers a name left behind by an earlier
    // run.
    auto const copy = folder / ("localNotificationImage-" + std::to_string(++nextFile) + file.extension().string());
    if (!fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error) || error)
        return nullptr;
    auto attachment = attachmentFor(copy.string());
    // If no attachment could be made from the copy, the copy is deleted, so a failure leaves no
    // file behind.
    if (!attachment)
        fs::remove(copy, error);
    return attachment;
}

}
