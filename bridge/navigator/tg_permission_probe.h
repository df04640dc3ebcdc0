#pragma once

// The navigator's permission table: a permission name (letter case ignored) names a plugin
// class and a class method without arguments that answers one of the runtime's authorization
// strings. The classes belong to other plugins and are found by name at run time, so a build
// without one answers "unknown" for its permission.
//
//   "CAMERA"     TGCamera       authorizationStatusForVideoType
//   "CONTACTS"   TGContacts     authorizationStatus
//   "GALLERY"    TGGallery      authorizationStatus
//   "LOCATION"   TGGeolocation  locationAuthorized
//   "NOTIFITION" TGPush         notificationAuthorized
//   "RECORD"     TGRecord       authorizationStatusForRecord
//
// Static and stateless; safe from any thread as far as the probed methods are.

#include "platform/objc/class.h"
#include "platform/objc/registry.h"

#include <functional>
#include <string_view>

class TGPermissionProbe {
public:
    // Codes of getStatusWithAuthStr:.
    enum Code : int {
        kAuthorized = 0,
        kDenied = 1,
        kUndetermined = 2,
        kUnknown = 3,
    };
    using ClassLookup = std::function<objc::Class*(std::string_view)>;

    TGPermissionProbe() = delete;

    // "authorized", "denied", "undetermined" or "unknown" (a missing class, a class without
    // the method or with one of another shape, or an answer that is no authorization string,
    // nil included); "unsupported" for a name outside the table. `lookup` finds classes by
    // name (the object runtime's registry unless a test stands in for it).
    static std::string_view checkPermission(std::string_view name, ClassLookup const& lookup = objc::classNamed);

    // The code of an authorization string; anything else, nil included, gives kUnknown.
    static int getStatusWithAuthStr(NSObject const* answer);
    // The answer text of a code; "unsupported" above kUnknown.
    static std::string_view answerForCode(int code);
};
