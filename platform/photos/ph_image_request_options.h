#pragma once

// How an image request of PHImageManager is answered: the delivery mode (an interim degraded
// image and then the final one, the final one alone, or one fast), the resizing, whether the
// cloud library may be reached, the progress of a download, and for data requests the version.
// Every request here is asynchronous: "synchronous" is kept but the answer still comes later.
// Set on one thread before the request, then read by the request's work.

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/object.h"

#include <functional>

namespace photos {

enum PHImageRequestOptionsDeliveryMode : long {
    PHImageRequestOptionsDeliveryModeOpportunistic = 0,
    PHImageRequestOptionsDeliveryModeHighQualityFormat = 1,
    PHImageRequestOptionsDeliveryModeFastFormat = 2,
};

enum PHImageRequestOptionsResizeMode : long {
    PHImageRequestOptionsResizeModeNone = 0,
    PHImageRequestOptionsResizeModeFast = 1,
    PHImageRequestOptionsResizeModeExact = 2,
};

enum PHImageRequestOptionsVersion : long {
    PHImageRequestOptionsVersionCurrent = 0,
    PHImageRequestOptionsVersionUnadjusted = 1,
    PHImageRequestOptionsVersionOriginal = 2,
};

class PHImageRequestOptions : public NSObject {
    OBJC_CLASS(PHImageRequestOptions, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PHImageRequestOptions>&);

    // Progress from 0 to 1 of a download from the cloud library, or its error, with the
    // request's information (the request id). The platform's stop flag is not offered.
    using ProgressHandler = std::function<void(double progress, Ref<foundation::NSError> error, Ref<foundation::NSDictionary> info)>;

    PHImageRequestOptions() = default;

    long deliveryMode() const { return m_deliveryMode; }
    void setDeliveryMode(long mode) { m_deliveryMode = mode; }
    long resizeMode() const { return m_resizeMode; }
    void setResizeMode(long mode) { m_resizeMode = mode; }
    long version() const { return m_version; }
    void setVersion(long version) { m_version = version; }
    bool isNetworkAccessAllowed() const { return m_networkAccessAllowed; }
    void setNetworkAccessAllowed(bool allowed) { m_networkAccessAllowed = allowed; }
    bool isSynchronous() const { return m_synchronous; }
    void setSynchronous(bool synchronous) { m_synchronous = synchronous; }
    ProgressHandler progressHandler() const { return m_progressHandler; }
    void setProgressHandler(ProgressHandler handler) { m_progressHandler = std::move(handler); }

private:
    long m_deliveryMode { PHImageRequestOptionsDeliveryModeOpportunistic };
    long m_resizeMode { PHImageRequestOptionsResizeModeFast };
    long m_version { PHImageRequestOptionsVersionCurrent };
    bool m_networkAccessAllowed { false };
    bool m_synchronous { false };
    ProgressHandler m_progressHandler;
};

}
