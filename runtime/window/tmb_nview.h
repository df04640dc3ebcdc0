#pragma once

// The base of natively hosted views (players, scanners, drawn views) that pages place by id.
// `belongTo` says who keeps the view: 2 the app's window stack, 3 the frame whose id is
// `parent`. Views made by name from a script plugin are made with initWithOptions: and given
// the plugin as their JSContext (held weakly); removeFormUIStrack takes a view out of the
// window stack's keeping before another owner places it. Main thread only.

#include "platform/foundation/value.h"
#include "platform/uikit/ui_view.h"

#include <string>

enum TMBNViewOwner : int {
    TMBNViewOwnerNone = 0,
    TMBNViewOwnerWindowStack = 2,
    TMBNViewOwnerFrame = 3,
};

class TMBAppWindowStack;
class TMBCoreAppFrame;
namespace foundation {
class NSDictionary;
}

class TMBNView : public uikit::UIView {
    OBJC_CLASS(TMBNView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<TMBNView>&);

    TMBNView();
    ~TMBNView() override;

    // "initWithFrame:withOptions:withJsContext:": the frame, the script's options and the page
    // that made it. Answers self.
    virtual Ref<TMBNView> initWithFrame(CGRect frame, foundation::Value::Dictionary options, Ref<TMBCoreAppFrame> context);

    // "initWithOptions:": the script's options (nil for none). Answers self.
    virtual Ref<TMBNView> initWithOptions(Ref<foundation::NSDictionary> options);
    // The plugin that made the view.
    Ref<NSObject> JSContext() const { return m_jsContext.lock(); }
    void setJSContext(Ref<NSObject> context) { m_jsContext = context; }
    std::string const& viewName() const { return m_viewName; }
    void setViewName(std::string name) { m_viewName = std::move(name); }
    std::string const& viewUUID() const { return m_viewUUID; }
    void setViewUUID(std::string uuid) { m_viewUUID = std::move(uuid); }
    std::string const& jsCallbackId() const { return m_jsCallbackId; }
    void setJsCallbackId(std::string id) { m_jsCallbackId = std::move(id); }
    // The view type the script named.
    std::string const& identity() const { return m_identity; }
    void setIdentity(std::string identity) { m_identity = std::move(identity); }
    // The window stack that keeps the view; set by the stack.
    void setTracker(Ref<TMBAppWindowStack> stack);
    void removeFormUIStrack();

    std::string const& viewId() const { return m_viewId; }
    void setViewId(std::string id) { m_viewId = std::move(id); }
    foundation::Value::Dictionary const& options() const { return m_options; }
    // New size and position styles; subclasses override to lay themselves out again.
    virtual void setOptions(foundation::Value::Dictionary options);
    int belongTo() const { return m_belongTo; }
    void setBelongTo(int owner) { m_belongTo = owner; }
    // The id of the keeping frame.
    std::string const& parent() const { return m_parent; }
    void setParent(std::string frameID) { m_parent = std::move(frameID); }
    Ref<TMBCoreAppFrame> jsContext() const;

private:
    std::string m_viewId;
    foundation::Value::Dictionary m_options;
    int m_belongTo { TMBNViewOwnerNone };
    std::string m_parent;
    Weak<TMBCoreAppFrame> m_context;
    Weak<NSObject> m_jsContext;
    std::string m_viewName;
    std::string m_viewUUID;
    std::string m_jsCallbackId;
    std::string m_identity;
    Weak<TMBAppWindowStack> m_tracker;
};
