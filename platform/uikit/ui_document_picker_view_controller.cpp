/*
 * Implements creating the document picker, registering it for dynamic send, and the outcomes a
 * test drives. create records each new picker in a weak slot that lastMade reads. pickDocuments
 * and cancel dismiss the picker first, then tell a delegate that responds.
 * UIDocumentPickerDelegateProtocol builds and registers the delegate protocol once.
 */
#include "platform/uikit/ui_document_picker_view_controller.h"

#include "platform/foundation/ns_array.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

OBJC_DEFINE_CLASS(uikit::UIDocumentPickerViewController)

namespace uikit {

namespace {

Weak<UIDocumentPickerViewController>& lastPicker()
{
    // The slot is weak, so it does not keep a picker alive, and lastMade returns null once the
    // picker is released.
    static Weak<UIDocumentPickerViewController> picker;
    return picker;
}

}

void UIDocumentPickerViewController::defineMethods(objc::ClassBuilder<UIDocumentPickerViewController>& b)
{
    b.property("allowsMultipleSelection", &UIDocumentPickerViewController::allowsMultipleSelection,
        &UIDocumentPickerViewController::setAllowsMultipleSelection);
    b.property("delegate", &UIDocumentPickerViewController::delegate, &UIDocumentPickerViewController::setDelegate);
    b.method("documentPickerMode", &UIDocumentPickerViewController::documentPickerMode);
}

Ref<UIDocumentPickerViewController> UIDocumentPickerViewController::create(std::vector<std::string> documentTypes,
    UIDocumentPickerMode mode)
{
    auto picker = objc::make<UIDocumentPickerViewController>();
    picker->m_documentTypes = std::move(documentTypes);
    picker->m_mode = mode;
    // Each create overwrites the slot, so only the newest picker can be reached.
    lastPicker() = picker;
    return picker;
}

Ref<UIDocumentPickerViewController> UIDocumentPickerViewController::lastMade()
{
    return lastPicker().lock();
}

void UIDocumentPickerViewController::pickDocuments(std::vector<Ref<foundation::NSURL>> const& urls)
{
    // Held so the picker outlives the dismissal, which may drop its last other reference, and so
    // it can be passed to the delegate.
    Ref<UIDocumentPickerViewController> self(this);
    // The URLs are wrapped, in the same order, in an NSArray for the delegate call.
    auto picked = foundation::NSArray::create(std::vector<Ref<NSObject>>(urls.begin(), urls.end()));
    dismissViewControllerAnimatedCompletion(true, nullptr);
    // The delegate is locked once. A released or non-responding delegate is told nothing, but the
    // picker is still dismissed.
    if (auto delegate = m_delegate.lock(); delegate && delegate->respondsToSelector("documentPicker:didPickDocumentsAtURLs:"))
        objc::send(delegate, "documentPicker:didPickDocumentsAtURLs:", self, picked);
}

void UIDocumentPickerViewController::cancel()
{
    Ref<UIDocumentPickerViewController> self(this);
    dismissViewControllerAnimatedCompletion(true, nullptr);
    if (auto delegate = m_delegate.lock(); delegate && delegate->respondsToSelector("documentPickerWasCancelled:"))
        objc::send(delegate, "documentPickerWasCancelled:", self);
}

objc::Protocol* UIDocumentPickerDelegateProtocol()
{
    // Built in a static initialiser, so the protocol is created and registered only on the first
    // call.
    static objc::Protocol* const protocol = [] {
        // The encodings follow the Objective-C type scheme: "v@:@@" is a void method taking self,
        // a selector and two objects.
        auto* made = objc::Protocol::create("UIDocumentPickerDelegate", {
            { objc::Sel("documentPicker:didPickDocumentsAtURLs:"), "v@:@@", false, true },
            { objc::Sel("documentPicker:didPickDocumentAtURL:"), "v@:@@", false, true },
            { objc::Sel("documentPickerWasCancelled:"), "v@:@", false, true },
        });
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}

}
