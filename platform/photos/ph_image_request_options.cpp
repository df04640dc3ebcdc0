/*
 * Registers PHImageRequestOptions' properties and selectors with the Objective-C class builder, so
 * each option is read and set under its platform name.
 */
#include "platform/photos/ph_image_request_options.h"

#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"

namespace photos {

OBJC_DEFINE_CLASS(PHImageRequestOptions)

void PHImageRequestOptions::defineMethods(objc::ClassBuilder<PHImageRequestOptions>& b)
{
    b.property("deliveryMode", &PHImageRequestOptions::deliveryMode, &PHImageRequestOptions::setDeliveryMode);
    b.property("resizeMode", &PHImageRequestOptions::resizeMode, &PHImageRequestOptions::setResizeMode);
    b.property("version", &PHImageRequestOptions::version, &PHImageRequestOptions::setVersion);
    // The getter is named "isNetworkAccessAllowed" but the setter's selector is
    // "setNetworkAccessAllowed:", so the setter is bound as a method of its own; "isSynchronous"
    // pairs the same way.
    b.property("isNetworkAccessAllowed", &PHImageRequestOptions::isNetworkAccessAllowed);
    b.method("setNetworkAccessAllowed:", &PHImageRequestOptions::setNetworkAccessAllowed);
    b.property("isSynchronous", &PHImageRequestOptions::isSynchronous);
    b.method("setSynchronous:", &PHImageRequestOptions::setSynchronous);
    b.property("progressHandler", &PHImageRequestOptions::progressHandler, &PHImageRequestOptions::setProgressHandler);
}

}
