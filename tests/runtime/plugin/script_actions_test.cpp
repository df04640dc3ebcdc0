// Finding script actions: by the name a page calls, in the receiver's class or the nearest
// superclass that declares it, with the method the class has at the time of the call.

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/pluginhost/tmb_script_actions.h"

#include <gtest/gtest.h>

namespace {

// Declares two actions: who: is declared again by the derived class, while same: is only
// inherited.
class RTActionBase : public NSObject {
    OBJC_CLASS(RTActionBase, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<RTActionBase>& b)
    {
        // action binds a selector to a member function, and a page calls the action by that
        // selector without its colon.
        TMBScriptActions::action(b, "who:", &RTActionBase::who);
        TMBScriptActions::action(b, "same:", &RTActionBase::same);
    }
    RTActionBase() = default;
    Ref<NSObject> who(Ref<NSObject>) { return foundation::NSString::create("base"); }
    Ref<NSObject> same(Ref<NSObject>) { return foundation::NSString::create("inherited"); }
};

class RTActionDerived : public RTActionBase {
    OBJC_CLASS(RTActionDerived, RTActionBase)
public:
    // Declares who: again with a method of another name, so who on a derived object runs
    // whoDerived.
    static void defineMethods(objc::ClassBuilder<RTActionDerived>& b) { TMBScriptActions::action(b, "who:", &RTActionDerived::whoDerived); }
    RTActionDerived() = default;
    Ref<NSObject> whoDerived(Ref<NSObject>) { return foundation::NSString::create("derived"); }
};

// A class of its own, for the method the test replaces.
class RTActionReplaced : public NSObject {
    OBJC_CLASS(RTActionReplaced, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<RTActionReplaced>& b) { TMBScriptActions::action(b, "who:", &RTActionReplaced::who); }
    RTActionReplaced() = default;
    Ref<NSObject> who(Ref<NSObject>) { return foundation::NSString::create("before"); }
};

// Has the plain function shape a method takes once installed: receiver, selector and one argument.
NSObject* replacedWho(NSObject*, objc::Sel, NSObject*)
{
    return objc::AbiTraits<Ref<NSObject>>::give(foundation::NSString::create("after"));
}

// Finds the action and sends it with a null argument. The outcome becomes a Value: a fixed text
// when no action matches, another when the send fails, otherwise the unboxed answer.
foundation::Value answerOf(NSObject* receiver, std::string_view action)
{
    auto found = TMBScriptActions::findAction(receiver, action);
    if (!found)
        return "no such action";
    auto sent = found->send(receiver, nullptr);
    return sent ? foundation::unbox(sent.value()) : foundation::Value("raised");
}

class ScriptActions : public ::testing::Test {
protected:
    ScriptActions()
    {
        objc::registerClass<RTActionBase>();
        objc::registerClass<RTActionDerived>();
        objc::registerClass<RTActionReplaced>();
    }
};

TEST_F(ScriptActions, EachReceiverFindsItsOwnClassesDeclarationCallAfterCall)
{
    auto base = objc::make<RTActionBase>();
    auto derived = objc::make<RTActionDerived>();

    // Repeated three times, so any lookup kept from the first call must still give each receiver
    // its own class's method.
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(answerOf(base.get(), "who"), foundation::Value("base"));
        EXPECT_EQ(answerOf(derived.get(), "who"), foundation::Value("derived"));
        EXPECT_EQ(answerOf(derived.get(), "same"), foundation::Value("inherited"));
        EXPECT_EQ(answerOf(derived.get(), "who:"), foundation::Value("no such action")) << "names are without the colon";
        // A member function's own name is not an action name; only the declared selector counts.
        EXPECT_EQ(answerOf(derived.get(), "whoDerived"), foundation::Value("no such action"));
    }
}

TEST_F(ScriptActions, AnActionFoundBeforeSeesItsMethodReplacedLater)
{
    auto receiver = objc::make<RTActionReplaced>();
    ASSERT_EQ(answerOf(receiver.get(), "who"), foundation::Value("before"));

    // The method is replaced after the first lookup, and the next call must use the new one, so
    // lookup reads the class at call time.
    RTActionReplaced::staticClass()->replaceMethod("who:", "@@:@", reinterpret_cast<objc::IMP>(&replacedWho));

    EXPECT_EQ(answerOf(receiver.get(), "who"), foundation::Value("after"));
}

}

OBJC_DEFINE_CLASS(RTActionBase)
OBJC_DEFINE_CLASS(RTActionDerived)
OBJC_DEFINE_CLASS(RTActionReplaced)
