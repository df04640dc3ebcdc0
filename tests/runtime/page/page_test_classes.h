#pragma once

// Modules and components that pages in the page-framework tests place and call. Their
// run-time names begin with "PageTest".

#include "runtime/page/qn_kavo_component.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/page/qn_kavo_module.h"

#include <string>
#include <vector>

namespace pagetest {

// Exports of every shape: synchronous answers of each script type, callbacks answered at
// once and later, a raise, an argument scripts cannot pass, an export without its method.
class EchoModule : public QNKavoModule {
    OBJC_CLASS_NAMED(EchoModule, QNKavoModule, "PageTestEchoModule")
public:
    static void defineMethods(objc::ClassBuilder<EchoModule>&);

    Ref<NSObject> echo(Ref<NSObject> value) { return value; }
    double sum(int a, double b) { return a + b; }
    bool negate(bool value) { return !value; }
    std::string quote(std::string const& text) { return "'" + text + "'"; }
    std::string label(char const* name, float scale) { return std::string(name) + " x" + std::to_string(scale); }
    void fetch(std::string const& key, WXModuleKeepAliveCallback callback);
    // `times` keep-alive answers one second apart, then a last one, then one too many.
    void watch(int times, WXModuleKeepAliveCallback callback);
    void fail();
    void place(CGRect) { ++placed; }
    void announce(std::string const& name);
    // Registered but not exported.
    int secret() { return 42; }

    int placed = 0;
};

// Inherits EchoModule's exports, hides "quote" with its own and adds "shout".
class LoudModule : public EchoModule {
    OBJC_CLASS_NAMED(LoudModule, EchoModule, "PageTestLoudModule")
public:
    static void defineMethods(objc::ClassBuilder<LoudModule>&);

    std::string quoteTwice(std::string const& text, std::string const& other) { return text + "!" + other + "!"; }
    std::string shout(std::string const& text) { return text + "!"; }
};

// Records every hook it receives, in order. An attribute "defaultSize" [width, height] is the
// size it asks for when its view has loaded; with "raiseOnUnload" true, viewDidUnload raises.
class RecordingComponent : public WXComponent {
    OBJC_CLASS_NAMED(RecordingComponent, WXComponent, "PageTestRecordingComponent")
public:
    static void defineMethods(objc::ClassBuilder<RecordingComponent>&);

    Ref<WXComponent> initWithRef(std::string const& ref, std::string const& type, Ref<foundation::NSDictionary> styles,
        Ref<foundation::NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> weexInstance) override;
    Ref<uikit::UIView> loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void layoutDidFinish() override { hooks.push_back("layoutDidFinish"); }
    void updateAttributes(Ref<foundation::NSDictionary> changes) override;
    void updateStyles(Ref<foundation::NSDictionary> changes) override;
    void addEvent(std::string const& type) override { hooks.push_back("addEvent:" + type); }
    void removeEvent(std::string const& type) override { hooks.push_back("removeEvent:" + type); }
    void insertSubview(Ref<WXComponent> subcomponent, foundation::NSInteger index) override;

    // Exported: fires "ring" with {"detail": text}.
    void ring(std::string const& text);
    double viewWidth();

    std::vector<std::string> hooks;
    // Its calculated size each time a child was inserted.
    std::vector<CGSize> sizesAtInsertion;
};

class RoomViewComponent : public QNKavoComponent {
    OBJC_CLASS_NAMED(RoomViewComponent, QNKavoComponent, "PageTestRoomViewComponent")
public:
    void onCreateComponentWithRef(std::string const& ref, std::string const& type, Ref<foundation::NSDictionary> styles,
        Ref<foundation::NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> kavoInstance) override;

    std::string channel;
    QNKavoInstance* instanceAtCreation = nullptr;
};

// Registers the page-framework classes and the ones above.
void registerPageTestClasses();

}
