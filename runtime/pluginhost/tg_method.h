#pragma once

// One script call of a plugin action: the script's arguments by position and the id of the
// calling frame. Asynchronous actions find their callback id where the action expects it (first
// for most). Immutable once made; safe to read from any thread.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <cstddef>
#include <string>

class TGMethod : public NSObject {
    OBJC_CLASS(TGMethod, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGMethod>&);
    // A call whose script passed an arguments array.
    static Ref<TGMethod> create(foundation::Value::Array arguments, std::string htmlID);
    // A call whose script passed no arguments array (some actions then answer nothing).
    static Ref<TGMethod> withoutArguments(std::string htmlID);

    TGMethod() = default;

    // Empty when the script passed none; hasArguments() tells the two apart.
    foundation::Value::Array const& arguments() const { return m_arguments.asArray(); }
    // The same as one array value (runtime/plugin/call_arguments.h reads it).
    foundation::Value const& argumentArray() const { return m_arguments; }
    bool hasArguments() const { return m_hasArguments; }
    // A null value past the end.
    foundation::Value const& getArgumentAtIndex(std::size_t index) const;
    std::size_t argumentCount() const { return arguments().size(); }
    // The first argument as text, where asynchronous actions carry their callback id; empty
    // when there is none.
    std::string callbackId() const;
    // The frame id of the calling page.
    std::string const& htmlID() const { return m_htmlID; }

private:
    foundation::Value m_arguments { foundation::Value::Array {} };
    bool m_hasArguments { false };
    std::string m_htmlID;
};
