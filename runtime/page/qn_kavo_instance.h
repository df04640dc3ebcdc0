#pragma once

// The native side of one page: it owns the page's components by element ref and its modules
// by name, creates both by class name through the object runtime (from a
// PageFrameworkRegistry), routes the page's calls to them, and sends what they tell the page
// through a PageFrameworkChannel.
//
// Calls from scripts: callModuleMethod / callComponentMethod find the method through the
// class's exports (export_table.h, read once per class) and call it on the calling thread with the script's
// arguments (export_call.h). A synchronous export answers its return value; an asynchronous
// one answers null, and answers later, if at all, through its callback block
// (WXModuleKeepAliveCallback): each answer reaches the channel's callbackAnswer on a later
// main-loop turn, and a callback stops answering after its first answer with keepAlive false.
// Failures are errors of kPageFrameworkErrorDomain: an unknown module, method, element ref
// or element type, a ref already in use, a class that cannot be created, an argument that
// cannot be converted, or a method that raised (an objc::Exception never leaves these calls).
//
// Modules are created on first use with "init", then "setWeexInstance:" when they respond
// to it. Components are created from a PageElement, get addEvent: for the element's events,
// and are placed: an element at the page's top loads its view, which goes into rootView(); a
// child element is handed to its parent's insertSubview:atIndex:, and its children to it.
//
// Layout: each element's frame comes from its layout node (layout_node.h) within its parent's
// frame (rootView's bounds at the top). A placed element gets its frame at once, before its
// view loads and again after (with the size it asked for meanwhile), so a parent knows its
// size when its children are inserted. Placing or removing elements, style changes, node
// changes and a resized rootView lay the page out on a later main-loop turn, once however many
// changes came; a new component and one whose frame changed get it as calculatedFrame and view
// frame, then layoutDidFinish. layoutElement places one element at once, at a given frame.
//
// Threading: main thread only, except the global events and the callback blocks, which
// are safe from any thread. Everything reaches the channel on the main thread, in call order.
// Lifetime: components, modules and callbacks reference the instance weakly. The owner calls
// destroyInstance() on the main thread when the page goes (a TMBCoreAppFrame sends
// "destroyInstance" as it closes; the destructor does it too, on
// whatever thread drops the last reference); then every component view is unloaded, nothing
// more reaches the channel, and calls answer kPageInstanceDestroyed.

#include "runtime/page/export_table.h"
#include "runtime/page/module_callback.h"
#include "runtime/page/page_element.h"
#include "runtime/page/page_framework_channel.h"
#include "runtime/page/page_framework_registry.h"
#include "runtime/page/wx_component.h"

#include "runtime/paths/jt_path_context.h"

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class QNKavoInstance : public NSObject {
    OBJC_CLASS(QNKavoInstance, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNKavoInstance>&);
    static Ref<QNKavoInstance> create(std::string instanceId, runtime::PageFrameworkRegistry,
        std::shared_ptr<runtime::PageFrameworkChannel>);

    QNKavoInstance(std::string instanceId, runtime::PageFrameworkRegistry, std::shared_ptr<runtime::PageFrameworkChannel>);
    ~QNKavoInstance() override;

    std::string const& instanceId() const { return m_instanceId; }
    // The view that holds the top components' views, in their order; a change of its size lays
    // the page out again.
    Ref<uikit::UIView> rootView() const { return m_rootView; }

    // Modules.
    foundation::ErrorOr<Ref<NSObject>> moduleNamed(std::string const& name);
    foundation::ErrorOr<foundation::Value> callModuleMethod(std::string const& moduleName, std::string const& method,
        foundation::Value::Array const& arguments);

    // Components. With a parent ref, the element goes among the parent's children at `index`
    // (past the end or negative: last); otherwise at the page's top. Every ref of the element's
    // tree must be new and every type known, or nothing is created.
    foundation::ErrorOr<Ref<WXComponent>> createComponent(runtime::PageElement const&, std::string const& parentRef = {},
        std::int64_t index = -1);
    Ref<WXComponent> componentForRef(std::string const& ref) const;
    foundation::ErrorOr<foundation::Value> callComponentMethod(std::string const& ref, std::string const& method,
        foundation::Value::Array const& arguments);
    // Changed entries (a dictionary), merged into the component's attributes / styles first.
    foundation::ErrorOr<void> updateAttributes(std::string const& ref, foundation::Value const& changes);
    foundation::ErrorOr<void> updateStyles(std::string const& ref, foundation::Value const& changes);
    // Listening changes; events the page does not listen to are never sent.
    foundation::ErrorOr<void> addEvent(std::string const& ref, std::string const& type);
    foundation::ErrorOr<void> removeEvent(std::string const& ref, std::string const& type);
    foundation::ErrorOr<void> layoutElement(std::string const& ref, CGRect frame);
    // The element and its children leave the page: their views are unloaded, their events
    // stop, and they are released.
    foundation::ErrorOr<void> removeElement(std::string const& ref);
    // Lays the page out on a later turn (once, however often it is asked before then).
    void setNeedsLayout();

    // Sends a global event of the page; nil params send an empty dictionary. The plain form is
    // for the page's own modules, which hold the values already.
    void fireGlobalEvent(std::string const& name, Ref<foundation::NSDictionary> params);
    void sendGlobalEvent(std::string const& name, foundation::Value params);

    // The script roots of the page's app, for modules that read or write script paths; a
    // module maps against its own page's, never another app's. Set once, before modules run.
    JTPathContext const& pathContext() const { return m_pathContext; }
    void setPathContext(JTPathContext context) { m_pathContext = std::move(context); }

    void destroyInstance();
    bool isDestroyed() const { return m_destroyed; }

private:
    friend class WXComponent;

    // What is on its way to the channel, in call order, from any thread.
    struct Deliveries {
        std::mutex mutex;
        std::vector<std::function<void(runtime::PageFrameworkChannel&)>> sends;
        bool posted { false };
    };
    // Hands `send` the channel on a later main-loop turn, while the instance still has one.
    // Sends queued before that turn go in the same task, so a burst from another thread wakes
    // the main loop once, not once a send.
    static void deliver(std::shared_ptr<Deliveries> const&, Weak<QNKavoInstance>,
        std::function<void(runtime::PageFrameworkChannel&)> send);
    void deliver(std::function<void(runtime::PageFrameworkChannel&)> send) { deliver(m_deliveries, this, std::move(send)); }
    void deliverComponentEvent(std::string const& ref, std::string const& type, foundation::Value params);
    Ref<objc::Block> makeCallback(std::string const& callbackId);
    foundation::ErrorOr<foundation::Value> callExport(NSObject* target, std::string const& method,
        foundation::Value::Array const& arguments);
    runtime::ExportTable const& exportsOf(objc::Class*);
    foundation::ErrorOr<Ref<WXComponent>> component(std::string const& ref) const;
    foundation::ErrorOr<Ref<WXComponent>> makeComponent(runtime::PageElement const&);
    foundation::ErrorOr<void> checkTree(runtime::PageElement const&, std::set<std::string>& refs) const;
    foundation::ErrorOr<Ref<WXComponent>> place(runtime::PageElement const&, Ref<WXComponent> const& parent, std::size_t index);
    foundation::ErrorOr<void> forget(WXComponent&);
    void layOut();
    void layOut(WXComponent&, CGSize parent);

    std::string m_instanceId;
    runtime::PageFrameworkRegistry m_registry;
    std::shared_ptr<runtime::PageFrameworkChannel> m_channel;
    Ref<uikit::UIView> m_rootView;
    bool m_destroyed { false };
    JTPathContext m_pathContext;
    std::map<std::string, Ref<NSObject>, std::less<>> m_modules;
    std::map<std::string, Ref<WXComponent>, std::less<>> m_components;
    // The page's top elements, in order.
    std::vector<Ref<WXComponent>> m_roots;
    bool m_layoutPending { false };
    std::map<objc::Class*, runtime::ExportTable> m_exports;
    std::shared_ptr<Deliveries> const m_deliveries { std::make_shared<Deliveries>() };
};
