/*
 * Registers PHVideoRequestOptions' properties and selectors with the Objective-C class builder.
 */
#include "platform/photos/ph_video_request_options.h"

#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"

namespace photos {

OBJC_DEFINE_CLASS(PHVideoRequestOptions)

void PHVideoRequestOptions::defineMethods(objc::ClassBuilder<PHVideoRequestOptions>& b)
{
    b.property("version", &PHVideoRequestOptions::version, &PHVideoRequestOptions::setVersion);
    b.property("deliveryMode", &PHVideoRequestOptions::deliveryMode, &PHVideoRequestOptions::setDeliveryMode);
    // The "is" getter and the "setNetworkAccessAllowed:" selector have different names, so the
    // setter is bound as a method of its own.
    b.property("isNetworkAccessAllowed", &PHVideoRequestOptions::isNetworkAccessAllowed);
    b.method("setNetworkAccessAllowed:", &PHVideoRequestOptions::setNetworkAccessAllowed);
    b.property("progressHandler", &PHVideoRequestOptions::progressHandler, &PHVideoRequestOptions::setProgressHandler);
}

}
