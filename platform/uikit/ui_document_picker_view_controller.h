#pragma once

// Stand-in for the platform's document picker: a controller that lets the person choose
// documents of the given types and tells its delegate by dynamic send
// (UIDocumentPickerDelegate):
//   "documentPicker:didPickDocumentsAtURLs:"  (Ref<UIDocumentPickerViewController>, Ref<NSArray>
//                                              of foundation::NSURL file URLs)
//   "documentPickerWasCancelled:"             (Ref<UIDocumentPickerViewController>)
// A delegate that does not respond is skipped. The picker dismisses itself before telling.
//
// Test face: the most recently made picker, and pick / cancel as the person would.
// Threading: main thread only. The delegate is held weakly.

#include "platform/foundation/ns_url.h"
#include "platform/objc/object.h"
#include "platform/objc/protocol.h"
#include "platform/uikit/ui_view_controller.h"

#include <string>
#include <vector>

namespace uikit {

enum UIDocumentPickerMode : long {
    UIDocumentPickerModeImport = 0,
    UIDocumentPickerModeOpen = 1,
    UIDocumentPickerModeExportToService = 2,
    UIDocumentPickerModeMoveToService = 3,
};

class UIDocumentPickerViewController : public UIViewController {
    OBJC_CLASS(UIDocumentPickerViewController, UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<UIDocumentPickerViewController>&);
    // "initWithDocumentTypes:inMode:".
    static Ref<UIDocumentPickerViewController> create(std::vector<std::string> documentTypes, UIDocumentPickerMode mode);

    UIDocumentPickerViewController() = default;

    std::vector<std::string> const& documentTypes() const { return m_documentTypes; }
    UIDocumentPickerMode documentPickerMode() const { return m_mode; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    // Test face.
    static Ref<UIDocumentPickerViewController> lastMade();
    // The person picks these documents (file URLs).
    void pickDocuments(std::vector<Ref<foundation::NSURL>> const& urls);
    void cancel();

private:
    std::vector<std::string> m_documentTypes;
    UIDocumentPickerMode m_mode { UIDocumentPickerModeImport };
    bool m_allowsMultipleSelection { false };
    Weak<NSObject> m_delegate;
};

// The delegate protocol "UIDocumentPickerDelegate", registered on first use.
objc::Protocol* UIDocumentPickerDelegateProtocol();

}
