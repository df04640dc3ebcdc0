#pragma once

// An error object: the boxed form of foundation::Error, for native calls that hand errors on
// as objects (completion handlers, delegate callbacks).

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"

namespace foundation {

class NSError : public NSObject {
    OBJC_CLASS(NSError, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSError>&);
    static Ref<NSError> create(Error error, Value userInfo = {});

    NSError() = default;

    Error const& error() const { return m_error; }
    std::string domain() const { return m_error.domain; }
    long long code() const { return m_error.code; }
    std::string localizedDescription() const { return m_error.message; }
    Value const& userInfo() const { return m_userInfo; }

    std::string description() const override { return m_error.description(); }

private:
    Error m_error;
    Value m_userInfo;
};

// The error out-parameter of a method called by name ("...error:"): the callee fills it, the
// caller reads it after the call. Passing none (null) means the caller does not ask.
class NSErrorSlot : public NSObject {
    OBJC_CLASS(NSErrorSlot, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSErrorSlot>&) { }

    NSErrorSlot() = default;

    Ref<NSError> const& error() const { return m_error; }
    void fill(Error error) { m_error = NSError::create(std::move(error)); }

private:
    Ref<NSError> m_error;
};

}
