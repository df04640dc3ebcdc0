/*
 * Decodes one positional argument list from the page's script into a call on the page instance.
 * The first string picks the call, and the remaining arguments are type-checked before the
 * instance is called. elementOf rebuilds element trees into PageElement values. Instance errors
 * pass through unchanged, and calls that answer nothing are mapped to a null Value.
 */
#include "runtime/page/page_script_calls.h"

#include "runtime/page/page_framework_error.h"
#include "runtime/page/qn_kavo_instance.h"

namespace runtime {

namespace {

using foundation::ErrorOr;
using foundation::Value;

// Deeper trees than any page needs are refused before they can exhaust the stack.
constexpr int kDeepestElement = 64;

foundation::Error badArgument(std::string message) { return pageFrameworkError(kPageBadArgument, std::move(message)); }

// Recurses into children with depth plus one, so an element at depth 65 (the top being 0) is
// refused. The first bad child aborts the whole tree, while event names that are not strings are
// dropped rather than refused.
ErrorOr<PageElement> elementOf(Value const& description, int depth)
{
    if (depth > kDeepestElement)
        return badArgument("elements are nested deeper than " + std::to_string(kDeepestElement));
    if (!description.isDictionary())
        return badArgument("an element is described by an object");
    auto const& entries = description.asDictionary();
    if (!entries["ref"].isString() || entries["ref"].asString().empty() || !entries["type"].isString())
        return badArgument("an element needs a ref and a type");
    PageElement element { entries["ref"].asString(), entries["type"].asString(), entries["styles"], entries["attributes"], {}, {} };
    if (entries["events"].isArray()) {
        for (auto const& event : entries["events"].asArray()) {
            if (event.isString())
                element.events.push_back(event.asString());
        }
    }
    if (entries["children"].isArray()) {
        for (auto const& child : entries["children"].asArray()) {
            auto made = elementOf(child, depth + 1);
            if (!made)
                return made.error();
            element.children.push_back(std::move(made).value());
        }
    }
    return element;
}

// The string at `index`, or an error naming what it should be.
ErrorOr<std::string> textAt(Value::Array const& arguments, std::size_t index, char const* what)
{
    if (index >= arguments.size() || !arguments[index].isString())
        return badArgument(std::string(what) + " is missing");
    return arguments[index].asString();
}

// A missing or non-array argument list counts as no arguments.
Value::Array listAt(Value::Array const& arguments, std::size_t index)
{
    return index < arguments.size() && arguments[index].isArray() ? arguments[index].asArray() : Value::Array {};
}

ErrorOr<Value> nothing(ErrorOr<void> outcome)
{
    if (!outcome)
        return outcome.error();
    return Value();
}

}

ErrorOr<Value> answerPageCall(QNKavoInstance& instance, Value::Array const& arguments)
{
    auto call = textAt(arguments, 0, "the call's name");
    if (!call)
        return call.error();
    Value const none;
    // Reads a missing argument as the null value `none` instead of indexing past the end.
    auto at = [&](std::size_t index) -> Value const& { return index < arguments.size() ? arguments[index] : none; };
    if (*call == "module") {
        auto name = textAt(arguments, 1, "the module's name");
        auto method = textAt(arguments, 2, "the method's name");
        if (!name || !method)
            return (name ? method : name).error();
        return instance.callModuleMethod(*name, *method, listAt(arguments, 3));
    }
    if (*call == "create") {
        auto element = elementOf(at(1), 0);
        if (!element)
            return element.error();
        std::string const parent = at(2).isString() ? at(2).asString() : std::string();
        // A boolean is refused as an index even where the value type would read it as a number.
        // Anything else that is not a number gives -1, which the instance places last.
        auto const index = at(3).isNumber() && !at(3).isBool() ? at(3).asInt() : -1;
        auto made = instance.createComponent(*element, parent, index);
        if (!made)
            return made.error();
        return Value();
    }
    // The remaining calls all need a ref in second place. Names are checked first so that an
    // unknown call is reported as such rather than as a missing ref.
    if (*call != "attributes" && *call != "styles" && *call != "listen" && *call != "unlisten" && *call != "call" && *call != "remove")
        return badArgument("no page call is named " + *call);
    auto ref = textAt(arguments, 1, "the element's ref");
    if (!ref)
        return ref.error();
    if (*call == "attributes")
        return nothing(instance.updateAttributes(*ref, at(2)));
    if (*call == "styles")
        return nothing(instance.updateStyles(*ref, at(2)));
    if (*call == "listen" || *call == "unlisten") {
        auto type = textAt(arguments, 2, "the event's type");
        if (!type)
            return type.error();
        return nothing(*call == "listen" ? instance.addEvent(*ref, *type) : instance.removeEvent(*ref, *type));
    }
    if (*call == "call") {
        auto method = textAt(arguments, 2, "the method's name");
        if (!method)
            return method.error();
        return instance.callComponentMethod(*ref, *method, listAt(arguments, 3));
    }
    return nothing(instance.removeElement(*ref));
}

}
