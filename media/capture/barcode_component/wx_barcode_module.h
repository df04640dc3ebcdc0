#pragma once

// The barcode module of page-framework pages (module name as the app's manifest gives it, class
// WXBarcodeModule): decodes a barcode from an image file. It is made as modules are, with a
// plain init and then the page instance.
//
// Export (asynchronous): scan:callback:filters:autoDecodeCharSet: (path, callback, filters,
// flag) answers once, keep-alive off: {"detail": {message, code, file: the path as given,
// charSet, "type": "success"}}, or {"detail": {message, code, "type": "fail"}} with -98 "not
// path" (the path is no text), -4 "NotFound" (no image loads from it), -3 "Not Support" (the
// filters name no format) or 3 (no barcode found). Without a callback it answers nobody. Named
// class operation besides the component's: createRotatedImage:degrees: (image_rotation.h).
//
// Threading: the decode runs on the thread the page framework calls the export on, and answers
// there.

#include "media/capture/barcode_component/wx_barcode_component.h"
#include "runtime/page/module_callback.h"

class QNKavoInstance;

class WXBarcodeModule : public WXBarcodeComponent {
    OBJC_CLASS(WXBarcodeModule, WXBarcodeComponent)
public:
    static void defineMethods(objc::ClassBuilder<WXBarcodeModule>&);

    // The text of code 3.
    static constexpr char kNotFoundDescription[] = "No barcode was found in the image";

    WXBarcodeModule() = default;

    Ref<QNKavoInstance> kavoInstance() const;
    void setWeexInstance(Ref<QNKavoInstance> instance);

    void scan(Ref<NSObject> path, WXModuleKeepAliveCallback callback, Ref<NSObject> filters, Ref<NSObject> autoDecodeCharSet);

private:
    Weak<QNKavoInstance> m_instance;
};
