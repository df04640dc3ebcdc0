#pragma once

// A button of a toolbar or navigation bar: a title and a target-action pair, or one of the
// system's items. The flexible and fixed spaces only take room (a fixed space is `width`
// wide); a toolbar shows the others (ui_toolbar.h), with the title they had when they were set.
//
// Text attributes per control state (font, foreground colour) come from the item itself, else
// from the appearance set for items contained in a class (the nearest of the bar's controller
// and its parents, their superclasses too), else from the bar.
//
// Test face: tap() stands for a finger on the item.
// Threading: main thread only. Lifetime: the target is held weakly.

#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

#include <map>
#include <string>
#include <vector>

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

class UIViewController;

// What "appearanceWhenContainedInInstancesOfClasses:" answers: the attributes items inside
// instances of the classes take unless they have their own.
class UIBarButtonItemAppearanceProxy : public NSObject {
    OBJC_CLASS(UIBarButtonItemAppearanceProxy, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIBarButtonItemAppearanceProxy>&);
    void setTitleTextAttributesForState(Ref<foundation::NSDictionary> attributes, NSUInteger state);
    Ref<foundation::NSDictionary> titleTextAttributesForState(NSUInteger state) const;

private:
    std::map<NSUInteger, Ref<foundation::NSDictionary>> m_attributes;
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

    // "setTitleTextAttributes:forState:" and its getter: the item's own.
    void setTitleTextAttributesForState(Ref<foundation::NSDictionary> attributes, NSUInteger state);
    Ref<foundation::NSDictionary> titleTextAttributesForState(NSUInteger state) const;
    // The item's own attributes for the state, else the appearance of the nearest containing
    // class of `container` and its parents; null when none is set.
    Ref<foundation::NSDictionary> effectiveTitleTextAttributes(NSUInteger state, UIViewController const* container) const;

    // One proxy per class (the first of the classes; the rest are not told apart here).
    static Ref<UIBarButtonItemAppearanceProxy> appearanceWhenContainedInInstancesOfClasses(std::vector<objc::Class*> const& classes);
    static Ref<UIBarButtonItemAppearanceProxy> appearanceForContainingClass(objc::Class const* containing);
    // Forgets every class's appearance, as a fresh process has none.
    static void resetAppearances();

    // Test face: sends the action (not for spaces).
    void tap();
    // "barButtonPressed:": what a bar's button for the item sends, which taps it.
    void barButtonPressed(Ref<NSObject>) { tap(); }

private:
    std::string m_title;
    NSInteger m_style { UIBarButtonItemStylePlain };
    NSInteger m_systemItem { -1 };
    CGFloat m_width { 0 };
    Weak<NSObject> m_target;
    objc::Sel m_action;
    std::map<NSUInteger, Ref<foundation::NSDictionary>> m_attributes;
};

}
