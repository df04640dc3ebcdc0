/*
 * Renders the key window at the main screen's scale, encodes the image as PNG and writes it to the
 * given file atomically. Error 1 (no key window) and error 2 (no image or no PNG) are returned
 * before anything is written. A write failure is returned as the file manager gives it.
 */
#include "host/window_screenshot.h"

#include "platform/foundation/file_manager.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"

namespace host {

foundation::ErrorOr<void> saveWindowScreenshot(std::filesystem::path const& file)
{
    constexpr char domain[] = "VexaShellScreenshot";
    auto window = uikit::UIApplication::sharedApplication()->keyWindow();
    if (!window)
        return foundation::Error { domain, 1, "there is no window to take a screenshot of" };
    auto image = uikit::renderViewToImage(window.get(), uikit::UIScreen::mainScreen()->scale());
    auto png = image ? uikit::UIImagePNGRepresentation(image.get()) : nullptr;
    if (!png)
        return foundation::Error { domain, 2, "the window could not be drawn" };
    return foundation::NSFileManager::defaultManager().writeFileAtomically(file, png->bytes());
}

}
