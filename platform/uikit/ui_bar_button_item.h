#pragma once

// A button of a toolbar or navigation bar: a title and a target-action pair, or one of the
// system's items. The flexible and fixed spaces only take room (a fixed space is `width`
// wide); a toolbar shows the others (ui_toolbar.h), with the title they had when they were set.
//
// Test face: tap() stands for a finger on the item.
// Threading: main thread only. Lifetime: the target is held weakly.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

#include <string>

namespace uikit {

enum UIBarButtonItemStyle : NSInteger {
    UIBarButtonItemStylePlain = 0,
    UIBarButtonItemStyleBordered = 1,
    UIBarButtonItemStyleDone = 2,
};

enum UIBarButtonSystemItem : NSInteger {
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel = 1,
    UIBarButtonSystemItemFlexibleSpace = 5,
    UIBarButtonSystemItemFixedSpace = 6,
};

class UIBarButtonItem : public NSObject {
    OBJC_CLASS(UIBarButtonItem, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIBarButtonItem>&);
    UIBarButtonItem() = default;

    // "initWithTitle:style:target:action:" and "initWithBarButtonSystemItem:target:action:".
    Ref<UIBarButtonItem> initWithTitle(std::string title, NSInteger style, Ref<NSObject> target, objc::Sel action);
    Ref<UIBarButtonItem> initWithBarButtonSystemItem(NSInteger systemItem, Ref<NSObject> target, objc::Sel action);

    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    NSInteger style() const { return m_style; }
    void setStyle(NSInteger style) { m_style = style; }
    // -1 for an item made from a title.
    NSInteger systemItem() const { return m_systemItem; }
    CGFloat width() const { return m_width; }
    void setWidth(CGFloat width) { m_width = width; }
    Ref<NSObject> target() const { return m_target.lock(); }
    objc::Sel action() const { return m_action; }
    bool isSpace() const;

    // Test face: sends the action (not for spaces).
    void tap();

private:
    std::string m_title;
    NSInteger m_style { UIBarButtonItemStylePlain };
    NSInteger m_systemItem { -1 };
    CGFloat m_width { 0 };
    Weak<NSObject> m_target;
    objc::Sel m_action;
};

}
