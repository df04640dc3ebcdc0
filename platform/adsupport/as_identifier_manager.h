#pragma once

// The advertising identifier: all zeros until a test sets one, as the system answers
// while tracking is not allowed.
//
// Test face: setAdvertisingIdentifier, resetIdentifierManager.
// Threading: main thread only.

#include "platform/foundation/ns_uuid.h"
#include "platform/objc/object.h"

namespace adsupport {

class ASIdentifierManager : public NSObject {
    OBJC_CLASS(ASIdentifierManager, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ASIdentifierManager>&);
    ASIdentifierManager() = default;

    static Ref<ASIdentifierManager> sharedManager();

    Ref<foundation::NSUUID> advertisingIdentifier() const;
    // True once tracking is authorized.
    bool isAdvertisingTrackingEnabled() const;

    // Test face.
    static void setAdvertisingIdentifier(Ref<foundation::NSUUID> identifier);
    static void resetIdentifierManager();
};

}
