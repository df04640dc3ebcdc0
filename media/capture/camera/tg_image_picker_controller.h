#pragma once

// The camera picker of one camera call, with the call's bookkeeping: its callback id, the file
// it writes, whether it is animated and the popover that shows it on a pad. It never rotates
// on its own.
//
// Threading: main thread only.

#include "platform/uikit/ui_image_picker_controller.h"
#include "platform/uikit/ui_popover_controller.h"

#include <filesystem>
#include <optional>
#include <string>

class TGImagePickerController : public uikit::UIImagePickerController {
    OBJC_CLASS(TGImagePickerController, UIImagePickerController)
public:
    static void defineMethods(objc::ClassBuilder<TGImagePickerController>&) { }

    TGImagePickerController() = default;

    bool popoverSupported() const { return m_popoverSupported; }
    void setPopoverSupported(bool supported) { m_popoverSupported = supported; }
    bool animated() const { return m_animated; }
    void setAnimated(bool animated) { m_animated = animated; }
    std::optional<std::string> const& callbackId() const { return m_callbackId; }
    void setCallbackId(std::optional<std::string> id) { m_callbackId = std::move(id); }
    Ref<uikit::UIPopoverController> popoverController() const { return m_popoverController; }
    void setPopoverController(Ref<uikit::UIPopoverController> popover) { m_popoverController = std::move(popover); }
    std::filesystem::path const& saveFileName() const { return m_saveFileName; }
    void setSaveFileName(std::filesystem::path path) { m_saveFileName = std::move(path); }
    // The host screen a picker made on its own lives in (imagePickerForOption:).
    Ref<uikit::UINavigationController> hostScreen() const { return m_hostScreen; }
    void setHostScreen(Ref<uikit::UINavigationController> host) { m_hostScreen = std::move(host); }

    bool shouldAutorotate() const override { return false; }
    bool shouldAutorotateToInterfaceOrientation(uikit::NSInteger) const override { return false; }

private:
    bool m_popoverSupported { false };
    bool m_animated { false };
    std::optional<std::string> m_callbackId;
    Ref<uikit::UIPopoverController> m_popoverController;
    std::filesystem::path m_saveFileName;
    Ref<uikit::UINavigationController> m_hostScreen;
};
