/*
 * Implements the library's authorization, its changes and its observers over the device's photos
 * permission and the store. Statuses come from the device permission, mapped by statusAt, and
 * requests answer on the library's serial queue. A change runs its block under a mutex, gathers
 * the change requests the block makes, and hands them to the store as one batch. Observers are
 * notified only when an asset was added. Observers are held weakly under their own mutex, which
 * also guards the test face's picker choice; every notification goes out on the library's queue.
 */
#include "platform/photos/ph_photo_library.h"

#include "platform/device/device_permissions.h"
#include "platform/dispatch/queue.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/objc/weak.h"
#include "platform/photos/ph_asset_change_request.h"
#include "platform/photos/photo_library_store.h"

#include <mutex>

namespace photos {

OBJC_DEFINE_CLASS(PHPhotoLibrary)
OBJC_DEFINE_CLASS(PHChange)

namespace {

using foundation::PermissionStatus;

// The library has one serial queue: change completions, authorization answers and observer
// notifications all run on it, in the order they were queued.
dispatch::SerialQueue& libraryQueue()
{
    static dispatch::SerialQueue queue;
    return queue;
}

// One change at a time, from whichever thread.
std::mutex g_changeMutex;

// Guards g_pickerChoice as well as g_observers.
std::mutex g_observerMutex;
std::vector<Weak<NSObject>> g_observers;
std::vector<std::string> g_pickerChoice;

void notifyObservers()
{
    // The list is copied under the mutex and dead entries are pruned first, so the observers'
    // callbacks run on the queue without the mutex held.
    std::vector<Weak<NSObject>> observers;
    {
        std::lock_guard guard(g_observerMutex);
        std::erase_if(g_observers, [](auto& observer) { return !observer.lock(); });
        observers = g_observers;
    }
    libraryQueue().async([observers = std::move(observers)] {
        // All observers of one notification share a single PHChange.
        auto const change = objc::make<PHChange>();
        for (auto const& weak : observers) {
            // An observer that has died since the copy, or that does not implement the selector,
            // is skipped.
            if (auto observer = weak.lock(); observer && observer->respondsToSelector("photoLibraryDidChange:"))
                objc::send<void>(observer, "photoLibraryDidChange:", change);
        }
    });
}

// Only the limited case depends on readWrite: the plain status reports limited access as
// authorized. Values outside the switch fall back to not determined.
long statusAt(PermissionStatus status, bool readWrite)
{
    switch (status) {
    case PermissionStatus::notDetermined:
        return PHAuthorizationStatusNotDetermined;
    case PermissionStatus::authorized:
    case PermissionStatus::whenInUse:
    case PermissionStatus::provisional:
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
            // The status is mapped when the permission answers, then delivered on the library's
            // queue. A null handler is never called.
            libraryQueue().async([handler, answer = statusAt(status, readWrite)] {
                if (handler)
                    handler(answer);
            });
        });
}

foundation::ErrorOr<void> applyChanges(PHPhotoLibrary::Changes const& changes)
{
    // The mutex is held across both the block and the store's add, so two changes never interleave
    // their requests or the numbering of their files.
    std::lock_guard guard(g_changeMutex);
    // Gathers the PHAssetChangeRequests that the block creates on this thread. take() empties it
    // once the block has returned.
    PHAssetChangeRequest::Collection requests;
    if (changes)
        changes();
    auto added = PhotoLibraryStore::shared().add(requests.take());
    // The store's error is passed on unchanged; the store adds either every asset or none.
    if (!added)
        return std::move(added).error();
    // A block that made no requests, or a batch that added nothing, notifies no one.
    if (!added->empty())
        notifyObservers();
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
    b.method("registerChangeObserver:", &PHPhotoLibrary::registerChangeObserver);
    b.method("unregisterChangeObserver:", &PHPhotoLibrary::unregisterChangeObserver);
    b.method("presentLimitedLibraryPickerFromViewController:", &PHPhotoLibrary::presentLimitedLibraryPickerFromViewController);
}

Ref<PHPhotoLibrary> PHPhotoLibrary::sharedPhotoLibrary()
{
    // A function-local static, so it is created once even when first reached from several threads
    // at the same time.
    static Ref<PHPhotoLibrary> const library = objc::make<PHPhotoLibrary>();
    return library;
}

long PHPhotoLibrary::authorizationStatus()
{
    return statusAt(foundation::DevicePermissions::shared().status(foundation::kPhotosPermission), false);
}

long PHPhotoLibrary::authorizationStatusForAccessLevel(long level)
{
    // Any level other than read-write, such as add-only, is answered like the plain status.
    return statusAt(foundation::DevicePermissions::shared().status(foundation::kPhotosPermission), level == PHAccessLevelReadWrite);
}

void PHPhotoLibrary::requestAuthorization(AuthorizationHandler handler) { request(false, std::move(handler)); }

void PHPhotoLibrary::requestAuthorizationForAccessLevelHandler(long level, AuthorizationHandler handler)
{
    request(level == PHAccessLevelReadWrite, std::move(handler));
}

void PHPhotoLibrary::performChangesCompletionHandler(Changes changes, ChangesCompletion completion)
{
    // The block, the store's add and the completion all run on the library's queue. The error is
    // null on success.
    libraryQueue().async([changes = std::move(changes), completion = std::move(completion)] {
        auto applied = applyChanges(changes);
        if (completion)
            completion(bool(applied), applied ? nullptr : foundation::NSError::create(applied.error()));
    });
}

bool PHPhotoLibrary::performChangesAndWaitError(Changes changes, Ref<foundation::NSErrorSlot> error)
{
    // Runs entirely on the caller's thread. The slot is filled only on failure, and only when one
    // was given.
    auto applied = applyChanges(changes);
    if (!applied && error)
        error->fill(applied.error());
    return bool(applied);
}

}

namespace photos {

void PHPhotoLibrary::registerChangeObserver(Ref<NSObject> observer)
{
    // A null observer is ignored. Registering the same observer twice keeps two entries, so it
    // hears each change twice.
    if (!observer)
        return;
    std::lock_guard guard(g_observerMutex);
    g_observers.emplace_back(observer);
}

void PHPhotoLibrary::unregisterChangeObserver(Ref<NSObject> observer)
{
    std::lock_guard guard(g_observerMutex);
    // Removes every entry for the observer and every entry whose observer has died; a null
    // argument removes only the dead ones.
    std::erase_if(g_observers, [&](auto& weak) { auto held = weak.lock(); return !held || held == observer; });
}

void PHPhotoLibrary::presentLimitedLibraryPickerFromViewController(Ref<NSObject>)
{
    // Nothing happens unless read-write access is limited; the controller is not used.
    if (authorizationStatusForAccessLevel(PHAccessLevelReadWrite) != PHAuthorizationStatusLimited)
        return;
    std::vector<std::string> choice;
    {
        std::lock_guard guard(g_observerMutex);
        // The choice is copied under the mutex, so the store's call below runs without it.
        choice = g_pickerChoice;
    }
    changeLimitedSelection(std::move(choice));
}

void PHPhotoLibrary::setLimitedLibraryPickerChoice(std::vector<std::string> identifiers)
{
    std::lock_guard guard(g_observerMutex);
    g_pickerChoice = std::move(identifiers);
}

// The store's selection is replaced and observers are notified every time, even when the
// identifiers are unchanged.
void PHPhotoLibrary::changeLimitedSelection(std::vector<std::string> identifiers)
{
    PhotoLibraryStore::shared().setLimitedSelection(std::move(identifiers));
    notifyObservers();
}

// Clears only the observers and the picker choice; the store keeps its assets and selection.
void PHPhotoLibrary::reset()
{
    std::lock_guard guard(g_observerMutex);
    g_observers.clear();
    g_pickerChoice.clear();
}

}
