#pragma once

// How a video request of PHImageManager is answered: the version (the current one, a
// slow-motion video composed as it plays; or the original file), the delivery mode (every file
// here has one quality, so it is kept and not acted on), whether the cloud library may be
// reached, and the progress of a download. Set on one thread before the request, then read by
// the request's work.

#include "platform/objc/object.h"
#include "platform/photos/ph_image_request_options.h"

namespace photos {

enum PHVideoRequestOptionsVersion : long {
    PHVideoRequestOptionsVersionCurrent = 0,
    PHVideoRequestOptionsVersionOriginal = 1,
};

enum PHVideoRequestOptionsDeliveryMode : long {
    PHVideoRequestOptionsDeliveryModeAutomatic = 0,
    PHVideoRequestOptionsDeliveryModeHighQualityFormat = 1,
    PHVideoRequestOptionsDeliveryModeMediumQualityFormat = 2,
    PHVideoRequestOptionsDeliveryModeFastFormat = 3,
};

class PHVideoRequestOptions : public NSObject {
    OBJC_CLASS(PHVideoRequestOptions, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PHVideoRequestOptions>&);
    using ProgressHandler = PHImageRequestOptions::ProgressHandler;

    PHVideoRequestOptions() = default;

    long version() const { return m_version; }
    void setVersion(long version) { m_version = version; }
    long deliveryMode() const { return m_deliveryMode; }
    void setDeliveryMode(long mode) { m_deliveryMode = mode; }
    bool isNetworkAccessAllowed() const { return m_networkAccessAllowed; }
    void setNetworkAccessAllowed(bool allowed) { m_networkAccessAllowed = allowed; }
    ProgressHandler progressHandler() const { return m_progressHandler; }
    void setProgressHandler(ProgressHandler handler) { m_progressHandler = std::move(handler); }

private:
    long m_version { PHVideoRequestOptionsVersionCurrent };
    long m_deliveryMode { PHVideoRequestOptionsDeliveryModeAutomatic };
    bool m_networkAccessAllowed { false };
    ProgressHandler m_progressHandler;
};

}
