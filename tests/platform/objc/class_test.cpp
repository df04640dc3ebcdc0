/*
 * Checks the runtime's class records: the metaclass chain, where class and instance methods live,
 * lookup through superclasses, adding and replacing methods, properties, protocol conformance, the
 * class and protocol registries, and alloc against init. The suite registers the test classes once
 * in SetUpTestSuite. Classes, methods and registry entries outlive each test, so tests that create
 * new ones name them with fresh(). Assertions about shared classes such as Shape allow for methods
 * other tests add.
 */
#include "tests/platform/objc/test_classes.h"

#include "platform/objc/protocol.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace objc_test {
namespace {

class ClassRecords : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerTestClasses(); }

    // Selector names in the order the method list gives them.
    static std::vector<std::string> names(std::vector<objc::Method const*> const& methods)
    {
        std::vector<std::string> list;
        for (auto* method : methods)
            list.push_back(method->selector().name());
        return list;
    }
};

// Plain functions with a method's self and selector parameters, used as IMPs whose result shows
// which one ran.
int seven(NSObject*, objc::Sel) { return 7; }
int eight(NSObject*, objc::Sel) { return 8; }

// Classes, selectors and registry entries stay for the process: a test that adds one names it
// afresh each time it runs, so that it holds in any order and when repeated.
std::string fresh(std::string const& name)
{
    // One counter shared by every name, so each call answers a new name: wobble1, then SidedShape2
    // and so on.
    static int made = 0;
    return name + std::to_string(++made);
}

TEST_F(ClassRecords, metaclassesFollowTheUsualObjectModel)
{
    objc::Class* root = NSObject::staticClass();
    objc::Class* probe = Probe::staticClass();
    objc::Class* rootMeta = root->metaclass();

    EXPECT_EQ(probe->superclass(), Shape::staticClass());
    EXPECT_EQ(root->superclass(), nullptr);
    EXPECT_EQ(probe->isa(), probe->metaclass());
    EXPECT_TRUE(probe->metaclass()->isMetaclass());
    EXPECT_EQ(probe->metaclass()->superclass(), Shape::staticClass()->metaclass());
    EXPECT_EQ(probe->metaclass()->isa(), rootMeta);
    // The chain ends at the root metaclass, whose isa is itself and whose superclass is the root
    // class, so class objects reach NSObject's instance methods.
    EXPECT_EQ(rootMeta->isa(), rootMeta);
    EXPECT_EQ(rootMeta->superclass(), root);
    EXPECT_EQ(probe->metaclass()->instanceClass(), probe);
    // A metaclass reports its instance class's name.
    EXPECT_EQ(probe->metaclass()->name(), "Probe");
}

TEST_F(ClassRecords, classMethodsLiveOnTheMetaclass)
{
    objc::Class* probe = Probe::staticClass();
    EXPECT_NE(probe->classMethod("answer"), nullptr);
    EXPECT_EQ(probe->instanceMethod("answer"), nullptr);
    EXPECT_EQ(objc::send<int>(probe, "answer"), 42);
    EXPECT_EQ(objc::sendClass<int>("Probe", "answer"), 42);
    EXPECT_TRUE(objc::send<Ref<Probe>>(probe, "make"));
    // A class object also answers the root class's instance methods.
    EXPECT_TRUE(objc::send<bool>(probe, "respondsToSelector:", objc::Sel("answer")));
    // sides is a Shape instance method, which is not on the metaclass chain.
    EXPECT_FALSE(objc::send<bool>(probe, "respondsToSelector:", objc::Sel("sides")));
    EXPECT_EQ(objc::send<Ref<objc::Class>>(probe, "class"), probe);
    // A message to an unregistered class name answers zero rather than raising.
    EXPECT_EQ(objc::sendClass<int>("NoSuchClass", "answer"), 0);
}

TEST_F(ClassRecords, respondsToSelectorWalksSuperclassesAndSeesAdditions)
{
    auto blob = objc::make<Blob>();
    auto const wobble = fresh("wobble");
    EXPECT_TRUE(blob->respondsToSelector("frame"));
    EXPECT_TRUE(blob->respondsToSelector("init"));
    EXPECT_FALSE(blob->respondsToSelector(wobble));
    // Added to Shape, the superclass, the method reaches existing Blob instances at once.
    EXPECT_TRUE(Shape::staticClass()->addMethod(wobble, "i@:", reinterpret_cast<objc::IMP>(&seven)));
    EXPECT_TRUE(blob->respondsToSelector(wobble));
    EXPECT_TRUE(Blob::staticClass()->instancesRespondToSelector(wobble));
    EXPECT_EQ(objc::send<int>(blob, objc::Sel(wobble)), 7);
}

TEST_F(ClassRecords, ownMethodListsExcludeInheritedOnes)
{
    // Blob declares no defineMethods: Shape's must not run a second time for it (other tests
    // add methods of their own to it).
    for (auto const& name : names(Blob::staticClass()->instanceMethods()))
        EXPECT_TRUE(name != "setFrame:" && name != "frame" && name != "bounds") << name;
    auto shape = names(Shape::staticClass()->instanceMethods());
    ASSERT_GE(shape.size(), 4u);
    shape.resize(4); // other tests add to Shape at run time
    // Shape's own methods come first in declaration order; later entries are runtime additions.
    EXPECT_EQ(shape, (std::vector<std::string> { "setFrame:", "frame", "bounds", "sides" }));
    auto classMethods = names(Probe::staticClass()->classMethods());
    EXPECT_EQ(classMethods, (std::vector<std::string> { "answer", "make" }));
}

TEST_F(ClassRecords, addMethodRefusesOwnDuplicatesButOverridesInherited)
{
    objc::Class* sided = objc::Class::create(fresh("SidedShape"), Shape::staticClass(), nullptr);
    // frame is Shape's own, so a second add fails. sides exists only on Shape, so the subclass may
    // add its own, but only once.
    EXPECT_FALSE(Shape::staticClass()->addMethod("frame", "i@:", reinterpret_cast<objc::IMP>(&seven)));
    EXPECT_TRUE(sided->addMethod("sides", "i@:", reinterpret_cast<objc::IMP>(&seven)));
    EXPECT_FALSE(sided->addMethod("sides", "i@:", reinterpret_cast<objc::IMP>(&eight)));
    EXPECT_EQ(sided->instanceMethod("sides")->imp(), reinterpret_cast<objc::IMP>(&seven));
    // The override lives on SidedShape alone, so Blob and Shape still answer Shape's sides.
    EXPECT_EQ(objc::send<int>(objc::make<Blob>(), "sides"), 0);
    EXPECT_EQ(objc::send<int>(objc::make<Shape>(), "sides"), 0);
}

TEST_F(ClassRecords, replaceMethodSwapsTheEntryAndKeepsOldRecordsValid)
{
    objc::Class* cls = objc::Class::create(fresh("Replaceable"), NSObject::staticClass(), nullptr);
    // On a missing selector, replaceMethod adds it and answers null; on a present one it answers
    // the old IMP.
    EXPECT_EQ(cls->replaceMethod("value", "i@:", reinterpret_cast<objc::IMP>(&seven)), nullptr);
    objc::Method const* before = cls->instanceMethod("value");
    EXPECT_EQ(cls->replaceMethod("value", "i@:", reinterpret_cast<objc::IMP>(&eight)),
        reinterpret_cast<objc::IMP>(&seven));
    // The earlier record still reports seven, so replacing installs a new record rather than
    // changing the old, while the class still lists one method.
    EXPECT_EQ(before->imp(), reinterpret_cast<objc::IMP>(&seven));
    EXPECT_EQ(cls->instanceMethod("value")->imp(), reinterpret_cast<objc::IMP>(&eight));
    EXPECT_EQ(cls->instanceMethods().size(), 1u);
}

TEST_F(ClassRecords, propertiesNameTheirAccessors)
{
    auto* frame = Blob::staticClass()->property("frame");
    ASSERT_NE(frame, nullptr);
    // Blob inherits frame, whose setter is setFrame:. bounds is read-only, so no setBounds:
    // exists.
    EXPECT_EQ(frame->type, "{CGRect={CGPoint=dd}{CGSize=dd}}");
    EXPECT_EQ(frame->getter, objc::Sel("frame"));
    EXPECT_EQ(frame->setter, objc::Sel("setFrame:"));
    auto* bounds = Shape::staticClass()->property("bounds");
    ASSERT_NE(bounds, nullptr);
    EXPECT_TRUE(bounds->readOnly());
    EXPECT_FALSE(Shape::staticClass()->respondsToSelector("setBounds:"));
    EXPECT_EQ(Shape::staticClass()->property("depth"), nullptr);
    EXPECT_EQ(Shape::staticClass()->properties().size(), 2u);

    auto shape = objc::make<Shape>();
    CGRect rect { { 1, 2 }, { 30, 40 } };
    objc::send(shape, frame->setter, rect);
    EXPECT_EQ(objc::send<CGRect>(shape, frame->getter), rect);
    // bounds answers the frame's size at a zero origin.
    EXPECT_EQ(objc::send<CGRect>(shape, bounds->getter), (CGRect { {}, { 30, 40 } }));
}

TEST_F(ClassRecords, protocolConformanceWalksSuperclassesAndAdoptedProtocols)
{
    auto* base = objc::Protocol::create("ShapeBase");
    auto* drawing = objc::Protocol::create("ShapeDrawing");
    drawing->addProtocol(base);
    auto* unrelated = objc::Protocol::create("Unrelated");
    // Shape adopts ShapeDrawing, which adopts ShapeBase, so Probe, a Shape subclass, conforms to
    // both through its superclass; NSObject conforms to neither.
    Shape::staticClass()->addProtocol(drawing);

    EXPECT_TRUE(Probe::staticClass()->conformsToProtocol(drawing));
    EXPECT_TRUE(Probe::staticClass()->conformsToProtocol(base));
    EXPECT_FALSE(Probe::staticClass()->conformsToProtocol(unrelated));
    EXPECT_FALSE(NSObject::staticClass()->conformsToProtocol(drawing));
    EXPECT_TRUE(Probe::make()->conformsToProtocol(base));
    EXPECT_TRUE(objc::send<bool>(Probe::make(), "conformsToProtocol:", Ref<objc::Protocol>(base)));
    EXPECT_TRUE(objc::send<bool>(Probe::staticClass(), "conformsToProtocol:", Ref<objc::Protocol>(base)));
}

TEST_F(ClassRecords, registryFindsRegisteredClassesOnly)
{
    EXPECT_EQ(objc::classNamed("Probe"), Probe::staticClass());
    EXPECT_EQ(objc::classNamed("NSObject"), NSObject::staticClass());
    EXPECT_EQ(objc::classNamed("NSBlock"), objc::Block::staticClass());
    auto const name = fresh("Unregistered");
    objc::Class* loose = objc::Class::create(name, NSObject::staticClass(), nullptr);
    EXPECT_EQ(objc::classNamed(name), nullptr);
    EXPECT_TRUE(objc::registerClass(loose));
    EXPECT_EQ(objc::classNamed(name), loose);
    // A new class with a taken name is refused, while registering an already registered class
    // again succeeds.
    EXPECT_FALSE(objc::registerClass(objc::Class::create(name, nullptr, nullptr)));
    EXPECT_TRUE(objc::registerClass(Probe::staticClass()));
    auto names = objc::registeredClassNames();
    // Substitute is one of the classes registerTestClasses registers.
    EXPECT_NE(std::find(names.begin(), names.end(), "Substitute"), names.end());
}

TEST_F(ClassRecords, protocolRegistryByName)
{
    auto const name = fresh("RegisteredProtocol");
    auto* protocol = objc::Protocol::create(name);
    EXPECT_EQ(objc::protocolNamed(name), nullptr);
    EXPECT_TRUE(objc::registerProtocol(protocol));
    EXPECT_EQ(objc::protocolNamed(name), protocol);
    EXPECT_FALSE(objc::registerProtocol(objc::Protocol::create(name)));
}

TEST_F(ClassRecords, allocIsSeparateFromInit)
{
    // alloc makes the instance without running init.
    auto allocated = Initialising::staticClass()->alloc();
    ASSERT_TRUE(allocated);
    EXPECT_TRUE(allocated->isMemberOfClass(Initialising::staticClass()));
    EXPECT_FALSE(static_cast<Initialising*>(allocated.get())->initialised);

    auto created = Initialising::staticClass()->newInstance();
    ASSERT_TRUE(created);
    EXPECT_TRUE(static_cast<Initialising*>(created.get())->initialised);
    // newInstance runs alloc then init and hands back one reference, held by the caller.
    EXPECT_EQ(created->retainCount(), 1u);

    // init answering nil or another object.
    EXPECT_FALSE(Refuser::staticClass()->newInstance());
    // Substitute's init answers a Probe in its place.
    auto substituted = Substitute::staticClass()->newInstance();
    ASSERT_TRUE(substituted);
    EXPECT_TRUE(substituted->isMemberOfClass(Probe::staticClass()));

    // NSObject's own init answers the object itself.
    auto plain = NSObject::staticClass()->alloc();
    EXPECT_EQ(objc::send<Ref<NSObject>>(plain, "init"), plain);
    EXPECT_TRUE(objc::sendClass<Ref<NSObject>>("Probe", "new"));
}

TEST_F(ClassRecords, classesWithoutDefaultConstructionCannotAllocate)
{
    // Abstract cannot be default-constructed, so canAllocate is false and alloc answers null. The
    // same holds for Protocol, and for the alloc message sent by class name.
    EXPECT_FALSE(Abstract::staticClass()->canAllocate());
    EXPECT_FALSE(Abstract::staticClass()->alloc());
    EXPECT_FALSE(objc::Protocol::staticClass()->alloc());
    EXPECT_FALSE(objc::sendClass<Ref<NSObject>>("Abstract", "alloc"));
    EXPECT_TRUE(objc::sendClass<Ref<NSObject>>("Shape", "alloc"));
}

}
}
