#pragma once

// The runtime's tips to the app's developer. showFeatureNotFound: tells that a feature's native
// module was left out of the app: a line in the system log, and a record of the feature.
//
// Test face: the features told about since the last reset, in order.
//
// Threading: main thread only.

#include "platform/objc/object.h"

#include <string>
#include <vector>

class H5KUIUserTip : public NSObject {
    OBJC_CLASS(H5KUIUserTip, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<H5KUIUserTip>&);

    // "showFeatureNotFound:".
    static void showFeatureNotFound(std::string const& feature);

    // Test face.
    static std::vector<std::string> const& featuresNotFound();
    static void reset();
};
