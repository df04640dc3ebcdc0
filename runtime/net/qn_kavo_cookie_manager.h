#pragma once

// The runtime's view of the shared cookie store (NSHTTPCookieStorage): the text of the Cookie
// header a request to a URL would carry.
//
// Threading: any thread.

#include "platform/objc/object.h"

#include <optional>
#include <string>

class QNKavoCookieManager : public NSObject {
    OBJC_CLASS(QNKavoCookieManager, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNKavoCookieManager>&);
    static Ref<QNKavoCookieManager> sharedManager();

    QNKavoCookieManager() = default;

    // "getCookieString:": "name=value; name2=value2", longer paths first; none when no cookie
    // goes to the URL.
    std::optional<std::string> getCookieString(std::string const& url) const;
};
