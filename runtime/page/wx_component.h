#pragma once

// The base of page-framework components: a native element of a page, made by the page
// instance from the element's ref, type, styles, attributes and events.
//
// Life cycle, driven by the page instance through the selectors below (so overrides and
// methods replaced at run time are reached):
//   initWithRef:type:styles:attributes:events:weexInstance:  (overrides call the base first)
//   addEvent: for each event of the element
//   loadView        answers the component's view (may be nil); the base makes a plain view,
//                   filled with the element's "backgroundColor" style (a CSS colour) if any
//   viewDidLoad     the view exists, with the laid-out frame if there was a layout already
//   insertSubview:atIndex:  a child element was placed in this one (the base puts the child's
//                   view among its own view's subviews at that index)
//   updateAttributes: / updateStyles: / addEvent: / removeEvent:   any number of times
//   layoutDidFinish after a layout pass gave it a new calculatedFrame (and the view's frame)
//   viewDidUnload   the view was taken out of the page and dropped; from then on the
//                   component listens to no event
// The base's other hooks do nothing, but updateStyles:, which repaints the view when the
// changes name "backgroundColor". updateAttributes: and updateStyles: get the changed entries;
// attributes and styles already include them. Components export methods to scripts as
// modules do (export_method.h).
//
// Layout: flexCssNode is the element's layout node (layout_node.h), kept from its styles; a
// component sets its size when the styles give none with
// qn_setDefaultWidthPixel:defaultHeightPixel: (points), or changes the node itself. Either
// lays the page out again on a later turn.
//
// Threading: main thread only, except fireEvent:params:, which is safe from any thread.
// Lifetime: owned by its page instance, which it references weakly; after the instance is
// gone, fireEvent:params: reaches nobody.

#include "runtime/page/layout_node.h"

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/geometry.h"
#include "platform/uikit/ui_view.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

class QNKavoInstance;

class WXComponent : public NSObject {
    OBJC_CLASS(WXComponent, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<WXComponent>&);
    WXComponent() = default;
    ~WXComponent() override;

    virtual Ref<WXComponent> initWithRef(std::string const& ref, std::string const& type, Ref<foundation::NSDictionary> styles,
        Ref<foundation::NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> weexInstance);

    std::string const& ref() const { return m_ref; }
    std::string const& type() const { return m_type; }
    Ref<foundation::NSDictionary> styles() const { return m_styles; }
    Ref<foundation::NSDictionary> attributes() const { return m_attributes; }
    // The events the element was created with.
    Ref<foundation::NSArray> events() const { return m_events; }
    Ref<QNKavoInstance> weexInstance() const;

    // Loads the view on first use.
    Ref<uikit::UIView> view();
    bool isViewLoaded() const { return m_viewLoaded; }
    CGRect calculatedFrame() const { return m_calculatedFrame; }

    virtual Ref<uikit::UIView> loadView();
    virtual void viewDidLoad() { }
    virtual void viewDidUnload() { }
    virtual void layoutDidFinish() { }
    virtual void updateAttributes(Ref<foundation::NSDictionary>) { }
    virtual void updateStyles(Ref<foundation::NSDictionary> changes);
    virtual void addEvent(std::string const&) { }
    virtual void removeEvent(std::string const&) { }
    virtual void insertSubview(Ref<WXComponent> subcomponent, foundation::NSInteger index);

    // The element this one was placed in (nil at the page's top) and the elements placed in
    // it, in order.
    Ref<WXComponent> supercomponent() const { return m_supercomponent.lock(); }
    std::vector<Ref<WXComponent>> const& subcomponents() const { return m_subcomponents; }

    runtime::LayoutNode& flexCssNode() { return m_layout; }
    void qn_setDefaultWidthPixel(double width, double height);

    // Sends the event to the page when the page listens to it on this element; dropped
    // otherwise. Nil params send an empty dictionary.
    void fireEvent(std::string const& type, Ref<foundation::NSDictionary> params);
    bool isListeningTo(std::string const& type) const;

private:
    friend class QNKavoInstance;

    void listen(std::string const& type, bool on);
    void mergeAttributes(foundation::NSDictionary const& changes);
    void mergeStyles(foundation::NSDictionary const& changes);
    void setCalculatedFrame(CGRect);
    void addSubcomponent(Ref<WXComponent> subcomponent, std::size_t index);
    void removeFromSupercomponent();
    // Unloads the view and stops listening: the element has left the page.
    void leavePage();

    std::string m_ref;
    std::string m_type;
    Ref<foundation::NSDictionary> m_styles;
    Ref<foundation::NSDictionary> m_attributes;
    Ref<foundation::NSArray> m_events;
    Weak<QNKavoInstance> m_instance;

    Ref<uikit::UIView> m_view;
    bool m_viewLoaded { false };
    CGRect m_calculatedFrame;
    // Whether a layout pass has reported a frame (layoutDidFinish) yet.
    bool m_laidOut { false };
    runtime::LayoutNode m_layout;
    Weak<WXComponent> m_supercomponent;
    std::vector<Ref<WXComponent>> m_subcomponents;

    mutable std::mutex m_listenedMutex;
    std::set<std::string, std::less<>> m_listened;
};
