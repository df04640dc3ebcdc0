#pragma once

// The runtime's full-screen browser for an advertising message's page. Here it records the
// addresses it is asked to load; nothing is fetched. When the user closes it, it tells its
// delegate (held weakly) "webviewWillClosed:" with itself, the delegate protocol
// "QNH5ScreenAdvertisingBrowserDelegate".
//
// Test face: the loaded addresses; userClose() stands for the user's close button.
//
// Threading: main thread only.

#include "platform/uikit/ui_view_controller.h"

#include <string>
#include <vector>

class QNH5ScreenAdvertisingBrowser : public uikit::UIViewController {
    OBJC_CLASS(QNH5ScreenAdvertisingBrowser, uikit::UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<QNH5ScreenAdvertisingBrowser>&);
    QNH5ScreenAdvertisingBrowser() = default;

    // "init".
    Ref<QNH5ScreenAdvertisingBrowser> init() { return Ref<QNH5ScreenAdvertisingBrowser>(this); }
    // "setDelegate:".
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    // "loadURL:".
    void loadURL(std::string const& url) { m_loaded.push_back(url); }

    // Test face.
    std::vector<std::string> const& loadedURLs() const { return m_loaded; }
    void userClose();

private:
    Weak<NSObject> m_delegate;
    std::vector<std::string> m_loaded;
};
