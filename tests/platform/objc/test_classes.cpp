/*
 * Defines the shared test classes and the selectors each one answers. Each `defineMethods` binds
 * selector names to member functions, properties or class methods through a `ClassBuilder`.
 * `registerTestClasses` calls `objc::registerObjcClasses` and then registers every test class, so
 * suites call it before using any of them. Probe is the main target: one echo selector per type,
 * plus methods that raise, build rects or take handlers.
 */
#include "tests/platform/objc/test_classes.h"

#include "platform/objc/registry.h"

namespace objc_test {

OBJC_DEFINE_CLASS(Shape)
OBJC_DEFINE_CLASS(Blob)
OBJC_DEFINE_CLASS(Probe)
OBJC_DEFINE_CLASS(Refuser)
OBJC_DEFINE_CLASS(Substitute)
OBJC_DEFINE_CLASS(Abstract)
OBJC_DEFINE_CLASS(Initialising)

void Shape::defineMethods(objc::ClassBuilder<Shape>& b)
{
    // `frame` gets both a getter and a setter; `bounds` gets only a getter.
    b.property("frame", &Shape::frame, &Shape::setFrame);
    b.property("bounds", &Shape::bounds);
    b.method("sides", &Shape::sides);
}

void Probe::defineMethods(objc::ClassBuilder<Probe>& b)
{
    // Each `echo` instantiation becomes its own selector, so a send is checked against that one
    // type.
    b.method("echoChar:", &Probe::echo<char>);
    b.method("echoUnsignedChar:", &Probe::echo<unsigned char>);
    b.method("echoShort:", &Probe::echo<short>);
    b.method("echoUnsignedShort:", &Probe::echo<unsigned short>);
    b.method("echoInt:", &Probe::echo<int>);
    b.method("echoUnsignedInt:", &Probe::echo<unsigned int>);
    b.method("echoLong:", &Probe::echo<long>);
    b.method("echoUnsignedLong:", &Probe::echo<unsigned long>);
    b.method("echoFloat:", &Probe::echo<float>);
    b.method("echoDouble:", &Probe::echo<double>);
    b.method("echoBool:", &Probe::echo<bool>);
    b.method("echoPoint:", &Probe::echo<CGPoint>);
    b.method("echoRect:", &Probe::echo<CGRect>);
    b.method("echoRange:", &Probe::echo<NSRange>);
    b.method("echoTransform:", &Probe::echo<CGAffineTransform>);
    b.method("mix:b:c:d:e:negate:", &Probe::mix);
    b.method("makeRectAt:width:height:", &Probe::makeRect);
    b.method("sides", &Probe::sides);
    b.method("echoObject:", &Probe::echoObject);
    b.method("raiseRange", &Probe::raiseRange);
    b.method("throwForeign", &Probe::throwForeign);
    b.method("callHandler:", &Probe::callHandler);
    b.method("callBlock:", &Probe::callBlock);
    // Class methods answer only on the class object. Sending `answer` to an instance is refused,
    // as the named call tests show.
    b.classMethod("answer", &Probe::answer);
    b.classMethod("make", &Probe::make);
}

void Refuser::defineMethods(objc::ClassBuilder<Refuser>& b)
{
    // Refuser, Substitute and Initialising each register only their own `init`.
    b.method("init", &Refuser::init);
}

void Substitute::defineMethods(objc::ClassBuilder<Substitute>& b)
{
    b.method("init", &Substitute::init);
}

void Initialising::defineMethods(objc::ClassBuilder<Initialising>& b)
{
    b.method("init", &Initialising::init);
}

void registerTestClasses()
{
    objc::registerObjcClasses();
    // Shape is registered before Probe, which is a kind of Shape.
    objc::registerClass<Shape>();
    objc::registerClass<Blob>();
    objc::registerClass<Probe>();
    objc::registerClass<Refuser>();
    objc::registerClass<Substitute>();
    objc::registerClass<Abstract>();
    objc::registerClass<Initialising>();
}

}
