#include "platform/photos/ph_photo_library.h"

#include "platform/dispatch/queue.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/foundation/device_permissions.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/ph_asset_change_request.h"
#include "platform/photos/photo_library_store.h"

#include <mutex>

namespace photos {

OBJC_DEFINE_CLASS(PHPhotoLibrary)

namespace {

using foundation::PermissionStatus;

dispatch::SerialQueue& libraryQueue()
{
    static dispatch::SerialQueue queue;
    return queue;
}

// One change at a time, from whichever thread.
std::mutex g_changeMutex;

long statusAt(PermissionStatus status, bool readWrite)
{
    switch (status) {
    case PermissionStatus::notDetermined:
        return PHAuthorizationStatusNotDetermined;
    case PermissionStatus::authorized:
        return PHAuthorizationStatusAuthorized;
    case PermissionStatus::limited:
        return readWrite ? PHAuthorizationStatusLimited : PHAuthorizationStatusAuthorized;
    case PermissionStatus::denied:
        return PHAuthorizationStatusDenied;
    case PermissionStatus::restricted:
        return PHAuthorizationStatusRestricted;
    }
    return PHAuthorizationStatusNotDetermined;
}

void request(bool readWrite, PHPhotoLibrary::AuthorizationHandler handler)
{
    foundation::DevicePermissions::shared().request(foundation::kPhotosPermission,
        [readWrite, handler = std::move(handler)](PermissionStatus status) {
            libraryQueue().async([handler, answer = statusAt(status, readWrite)] {
                if (handler)
                    handler(answer);
            });
        });
}

foundation::ErrorOr<void> applyChanges(PHPhotoLibrary::Changes const& changes)
{
    std::lock_guard guard(g_changeMutex);
    PHAssetChangeRequest::Collection requests;
    if (changes)
        changes();
    auto added = PhotoLibraryStore::shared().add(requests.take());
    if (!added)
        return std::move(added).error();
    return {};
}

}

void PHPhotoLibrary::defineMethods(objc::ClassBuilder<PHPhotoLibrary>& b)
{
    b.classMethod("sharedPhotoLibrary", &PHPhotoLibrary::sharedPhotoLibrary);
    b.classMethod("authorizationStatus", &PHPhotoLibrary::authorizationStatus);
    b.classMethod("authorizationStatusForAccessLevel:", &PHPhotoLibrary::authorizationStatusForAccessLevel);
    b.classMethod("requestAuthorization:", &PHPhotoLibrary::requestAuthorization);
    b.classMethod("requestAuthorizationForAccessLevel:handler:", &PHPhotoLibrary::requestAuthorizationForAccessLevelHandler);
    b.method("performChanges:completionHandler:", &PHPhotoLibrary::performChangesCompletionHandler);
    b.method("performChangesAndWait:error:", &PHPhotoLibrary::performChangesAndWaitError);
}

Ref<PHPhotoLibrary> PHPhotoLibrary::sharedPhotoLibrary()
{
    static Ref<PHPhotoLibrary> const library = objc::make<PHPhotoLibrary>();
    return library;
}

long PHPhotoLibrary::authorizationStatus()
{
    return statusAt(foundation::DevicePermissions::shared().status(foundation::kPhotosPermission), false);
}

long PHPhotoLibrary::authorizationStatusForAccessLevel(long level)
{
    return statusAt(foundation::DevicePermissions::shared().status(foundation::kPhotosPermission), level == PHAccessLevelReadWrite);
}

void PHPhotoLibrary::requestAuthorization(AuthorizationHandler handler) { request(false, std::move(handler)); }

void PHPhotoLibrary::requestAuthorizationForAccessLevelHandler(long level, AuthorizationHandler handler)
{
    request(level == PHAccessLevelReadWrite, std::move(handler));
}

void PHPhotoLibrary::performChangesCompletionHandler(Changes changes, ChangesCompletion completion)
{
    libraryQueue().async([changes = std::move(changes), completion = std::move(completion)] {
        auto applied = applyChanges(changes);
        if (completion)
            completion(bool(applied), applied ? nullptr : foundation::NSError::create(applied.error()));
    });
}

bool PHPhotoLibrary::performChangesAndWaitError(Changes changes, Ref<foundation::NSErrorSlot> error)
{
    auto applied = applyChanges(changes);
    if (!applied && error)
        error->fill(applied.error());
    return bool(applied);
}

}
