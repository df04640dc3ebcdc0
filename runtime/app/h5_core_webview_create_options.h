#pragma once

// What a page gives the app for a new window (TMBCoreApp createWebview:withOptions:): the id
// and name of the frame, its styles, the URL its relative paths resolve against, the frame
// that opened it and whether its page loads at once or when the frame is first shown.
// Main thread only.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <string>

class H5CoreWebviewCreateOptins : public NSObject {
    OBJC_CLASS(H5CoreWebviewCreateOptins, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<H5CoreWebviewCreateOptins>&);
    // "createOptions": an empty record (no id, load at once).
    static Ref<H5CoreWebviewCreateOptins> createOptions();

    H5CoreWebviewCreateOptins() = default;

    // Empty: the app picks a fresh id.
    std::string const& UUID() const { return m_uuid; }
    void setUUID(std::string uuid) { m_uuid = std::move(uuid); }
    std::string const& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    foundation::Value::Dictionary const& styels() const { return m_styles; }
    void setStyels(foundation::Value::Dictionary styles) { m_styles = std::move(styles); }
    // Empty: the app's www/ folder.
    std::string const& baseUrl() const { return m_baseUrl; }
    void setBaseUrl(std::string url) { m_baseUrl = std::move(url); }
    std::string const& openedWebviewId() const { return m_openedWebviewId; }
    void setOpenedWebviewId(std::string id) { m_openedWebviewId = std::move(id); }
    bool immediatelyLoad() const { return m_immediatelyLoad; }
    void setImmediatelyLoad(bool now) { m_immediatelyLoad = now; }

private:
    std::string m_uuid;
    std::string m_name;
    foundation::Value::Dictionary m_styles;
    std::string m_baseUrl;
    std::string m_openedWebviewId;
    bool m_immediatelyLoad { true };
};
