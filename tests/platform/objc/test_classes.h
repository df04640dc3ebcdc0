/*
 * Declares small runtime classes for the tests to call into, each a C++ class that names its
 * runtime class and superclass through OBJC_CLASS. Shape holds a frame, and Blob and Probe both
 * derive from it. Probe adds methods that take mixed argument types, return objects, raise or
 * throw, and call handlers and blocks. Refuser, Substitute and Initialising each replace init,
 * answering nil, a fresh Probe, or themselves with Probe's initialised flag set. Abstract's pure
 * virtual method keeps C++ from constructing it.
 */
#pragma once

// Small classes the runtime tests call into.

#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/geometry.h"

#include <functional>
#include <string>

namespace objc_test {

class Shape : public NSObject {
    OBJC_CLASS(Shape, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<Shape>&);

    CGRect frame() const { return m_frame; }
    void setFrame(CGRect frame) { m_frame = frame; }
    // Keeps the frame's size at a zero origin: a frame of {{5, 7}, {10, 20}} gives bounds {{0, 0},
    // {10, 20}}.
    CGRect bounds() const { return { {}, m_frame.size }; }
    // Not virtual, so in C++ Probe's sides, which answers 4, hides this one rather than overriding
    // it.
    int sides() const { return 0; }

private:
    CGRect m_frame {};
};

// Inherits Shape's methods and declares no defineMethods of its own.
class Blob : public Shape {
    OBJC_CLASS(Blob, Shape)
};

class Probe : public Shape {
    OBJC_CLASS(Probe, Shape)
public:
    static void defineMethods(objc::ClassBuilder<Probe>&);

    template<class T>
    T echo(T value) const { return value; }

    double mix(int a, double b, CGPoint c, float d, long e, bool negate)
    {
        // Adds every numeric argument as a double: a = 1, b = 2.5, c = (3, 4), d = 0.5 and e = 10
        // give 21, or -21 when negate is set.
        double sum = a + b + c.x + c.y + d + static_cast<double>(e);
        return negate ? -sum : sum;
    }
    CGRect makeRect(CGPoint origin, float width, double height) const
    {
        return { origin, { width, height } };
    }
    int sides() const { return 4; }
    Ref<NSObject> echoObject(Ref<NSObject> const& object) { return object; }
    void raiseRange() { objc::raise("NSRangeException", "index 7 beyond bounds"); }
    int throwForeign() { throw std::runtime_error("disk on fire"); }
    // Calls the handler with 20 and answers -1 when it is empty.
    int callHandler(std::function<int(int)> const& handler) { return handler ? handler(20) : -1; }
    bool callBlock(Ref<objc::Block> const& block) { return block->call<bool>(3); }

    static int answer() { return 42; }
    static Ref<Probe> make() { return objc::make<Probe>(); }

    // Stays false unless Initialising's init sets it.
    bool initialised { false };
};

// init answers nil.
class Refuser : public NSObject {
    OBJC_CLASS(Refuser, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<Refuser>&);
    Refuser* init() { return nullptr; }
};

// init answers another object.
class Substitute : public NSObject {
    OBJC_CLASS(Substitute, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<Substitute>&);
    Ref<Probe> init() { return Probe::make(); }
};

// Cannot be allocated by the runtime.
class Abstract : public NSObject {
    OBJC_CLASS(Abstract, NSObject)
public:
    virtual void draw() = 0;
};

class Initialising : public Probe {
    OBJC_CLASS(Initialising, Probe)
public:
    static void defineMethods(objc::ClassBuilder<Initialising>&);
    Initialising* init()
    {
        // Sets the flag inherited from Probe before handing back the same object.
        initialised = true;
        return this;
    }
};

// Registers every class above.
void registerTestClasses();

}
