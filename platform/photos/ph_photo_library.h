#pragma once

// The photo library (PHPhotoLibrary): its authorization and its changes, over the store
// (photo_library_store.h).
//
// Authorization is the device's "photos" permission (platform/device/device_permissions.h).
// The plain status answers limited access as authorized (3), as the platform does; the status
// for the read-write level answers it as limited (4). A request raises the device's prompt for
// an undetermined permission and answers on the library's queue, never on the main thread.
//
// Changes: the change block makes its requests (PHAssetChangeRequest's class methods, which
// join the block running on their thread); the library then adds all of them or, when one
// fails, none. performChanges runs the block and the completion on the library's queue;
// performChangesAndWait runs both on the caller's thread and goes through no other thread, so
// a main thread that waits for other work cannot hold it up. Changes are one at a time.
// Changes are not checked against the authorization: callers ask first.
//
// Observers (held weakly) hear "photoLibraryDidChange:" with a PHChange on the library's queue
// after each change: assets added, or a new limited selection, chosen by the user in the
// limited-library picker or in the settings (the test face's).
//
// Threading: the status and the requests on the main thread (the device's permissions live
// there); changes and observers on any thread.

#include "platform/foundation/ns_error.h"
#include "platform/objc/object.h"

#include <functional>
#include <string>
#include <vector>

namespace photos {

enum PHAuthorizationStatus : long {
    PHAuthorizationStatusNotDetermined = 0,
    PHAuthorizationStatusRestricted = 1,
    PHAuthorizationStatusDenied = 2,
    PHAuthorizationStatusAuthorized = 3,
    PHAuthorizationStatusLimited = 4,
};

enum PHAccessLevel : long {
    PHAccessLevelAddOnly = 1,
    PHAccessLevelReadWrite = 2,
};

class PHPhotoLibrary : public NSObject {
    OBJC_CLASS(PHPhotoLibrary, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PHPhotoLibrary>&);

    PHPhotoLibrary() = default;

    static Ref<PHPhotoLibrary> sharedPhotoLibrary();

    using AuthorizationHandler = std::function<void(long status)>;
    static long authorizationStatus();
    // "authorizationStatusForAccessLevel:".
    static long authorizationStatusForAccessLevel(long level);
    // "requestAuthorization:".
    static void requestAuthorization(AuthorizationHandler handler);
    // "requestAuthorizationForAccessLevel:handler:".
    static void requestAuthorizationForAccessLevelHandler(long level, AuthorizationHandler handler);

    using Changes = std::function<void()>;
    using ChangesCompletion = std::function<void(bool success, Ref<foundation::NSError> error)>;
    // "performChanges:completionHandler:".
    void performChangesCompletionHandler(Changes changes, ChangesCompletion completion);
    // "performChangesAndWait:error:": the slot (may be null) takes the error of a failure.
    bool performChangesAndWaitError(Changes changes, Ref<foundation::NSErrorSlot> error);

    // "registerChangeObserver:", "unregisterChangeObserver:"; unregistering null drops the
    // observers that have died, as a dying observer, which can no longer be named, does.
    void registerChangeObserver(Ref<NSObject> observer);
    void unregisterChangeObserver(Ref<NSObject> observer);
    // "presentLimitedLibraryPickerFromViewController:": the user picks the assets that limited
    // access shows (the test face's choice); nothing when access is not limited.
    void presentLimitedLibraryPickerFromViewController(Ref<NSObject> controller);

    // Test face: what the user picks in the limited-library picker (local identifiers), and
    // the user changing the limited selection in the settings.
    static void setLimitedLibraryPickerChoice(std::vector<std::string> identifiers);
    static void changeLimitedSelection(std::vector<std::string> identifiers);
    static void reset();
};

// What a change of the library was; the picker only listens for that there was one.
class PHChange : public NSObject {
    OBJC_CLASS(PHChange, NSObject)
public:
    PHChange() = default;
};

}
