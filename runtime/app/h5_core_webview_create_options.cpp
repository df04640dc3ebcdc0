/*
 * Registers H5CoreWebviewCreateOptins with the object runtime: a createOptions class method and
 * five properties bound to the record's getters and setters.
 */
#include "runtime/app/h5_core_webview_create_options.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(H5CoreWebviewCreateOptins)

void H5CoreWebviewCreateOptins::defineMethods(objc::ClassBuilder<H5CoreWebviewCreateOptins>& b)
{
    b.classMethod("createOptions", &H5CoreWebviewCreateOptins::createOptions);
    b.property("UUID", &H5CoreWebviewCreateOptins::UUID, &H5CoreWebviewCreateOptins::setUUID);
    b.property("name", &H5CoreWebviewCreateOptins::name, &H5CoreWebviewCreateOptins::setName);
    b.property("baseUrl", &H5CoreWebviewCreateOptins::baseUrl, &H5CoreWebviewCreateOptins::setBaseUrl);
    b.property("openedWebviewId", &H5CoreWebviewCreateOptins::openedWebviewId, &H5CoreWebviewCreateOptins::setOpenedWebviewId);
    b.property("immediatelyLoad", &H5CoreWebviewCreateOptins::immediatelyLoad, &H5CoreWebviewCreateOptins::setImmediatelyLoad);
}

// The fresh record has empty strings, no styles and immediatelyLoad true.
Ref<H5CoreWebviewCreateOptins> H5CoreWebviewCreateOptins::createOptions() { return objc::make<H5CoreWebviewCreateOptins>(); }
