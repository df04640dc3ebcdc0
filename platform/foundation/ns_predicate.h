#pragma once

// A comparison of one key with a value, as fetches of the photo library take it: the format
// "KEY == %ld" (or %d, %@) with its one argument. Other formats make no predicate, so that a
// fetch is never filtered by a rule nobody evaluates. Immutable; safe to share between threads.

#include "platform/objc/object.h"

#include <string>

namespace foundation {

class NSArray;

class NSPredicate : public NSObject {
    OBJC_CLASS(NSPredicate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSPredicate>&);

    // "predicateWithFormat:argumentArray:": null for a format or argument it does not take.
    static Ref<NSPredicate> predicateWithFormatArgumentArray(std::string const& format, Ref<NSArray> arguments);

    NSPredicate() = default;

    std::string const& key() const { return m_key; }
    Ref<NSObject> const& value() const { return m_value; }
    // "predicateFormat", with the argument put in.
    std::string predicateFormat() const;

private:
    std::string m_key;
    Ref<NSObject> m_value;
};

}
