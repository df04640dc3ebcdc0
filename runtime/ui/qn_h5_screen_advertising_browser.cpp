/*
 * Registers the browser's three selectors with the runtime and, when the user closes it, tells its
 * delegate if that delegate answers the close selector.
 */
#include "runtime/ui/qn_h5_screen_advertising_browser.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

OBJC_DEFINE_CLASS(QNH5ScreenAdvertisingBrowser)

void QNH5ScreenAdvertisingBrowser::defineMethods(objc::ClassBuilder<QNH5ScreenAdvertisingBrowser>& b)
{
    b.method("init", &QNH5ScreenAdvertisingBrowser::init);
    b.method("setDelegate:", &QNH5ScreenAdvertisingBrowser::setDelegate);
    b.method("loadURL:", &QNH5ScreenAdvertisingBrowser::loadURL);
}

void QNH5ScreenAdvertisingBrowser::userClose()
{
    // Holds the browser for the length of the delegate call, so it still exists while the delegate
    // handles the close.
    Ref<QNH5ScreenAdvertisingBrowser> const keep(this);
    objc::Sel const sel("webviewWillClosed:");
    if (auto delegate = m_delegate.lock(); delegate && delegate->respondsToSelector(sel))
        objc::send(delegate, sel, Ref<NSObject>(this));
}
