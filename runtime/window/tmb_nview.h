#pragma once

// The base of natively hosted views (players, scanners, drawn views) that pages place by id.
// `belongTo` says who keeps the view: 2 the app's window stack, 3 the frame whose id is
// `parent`. Main thread only.

#include "platform/foundation/value.h"
#include "platform/uikit/ui_view.h"

#include <string>

enum TMBNViewOwner : int {
    TMBNViewOwnerNone = 0,
    TMBNViewOwnerWindowStack = 2,
    TMBNViewOwnerFrame = 3,
};

class TMBCoreAppFrame;

class TMBNView : public uikit::UIView {
    OBJC_CLASS(TMBNView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<TMBNView>&);

    TMBNView();
    ~TMBNView() override;

    // "initWithFrame:withOptions:withJsContext:": the frame, the script's options and the page
    // that made it. Answers self.
    virtual Ref<TMBNView> initWithFrame(CGRect frame, foundation::Value::Dictionary options, Ref<TMBCoreAppFrame> context);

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
};
