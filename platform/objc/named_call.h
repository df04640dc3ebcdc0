#pragma once

// A call into a class that code reaches by name rather than by linking it (the classes of a
// loadable module: cmake/LoadableModules.cmake), with its argument and return types fixed where
// the call is declared. The class and selector are named once, in the module's front, so a
// call site cannot send the wrong types; the send still checks them against the method, and
// each front lists its calls (as NamedCall) so that a test checks them against the module's
// classes before a run does.
//
//   constexpr objc::NamedClassCall<CGSize(std::string)> kNaturalSize { "QNVideoInfoModel", "naturalSizeOfVideo:" };
//   CGSize size = kNaturalSize(path); // CGSize{} when no class has the name
//
// The types must be complete where the call is made (include ns_string.h for std::string,
// block.h for std::function). Threading: as objc::send.

#include "platform/objc/send.h"
#include "platform/objc/type_list.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace objc {

// What a call sends: a class method of the class, or an instance method of its instances,
// with this type encoding.
struct NamedCall {
    std::string_view className;
    std::string_view selector;
    bool toClass { true };
    std::string types;
};

// Why the class of that name would refuse the call (no such class, no such method, or a method
// of other types); none when it takes it.
std::optional<std::string> refusalOf(NamedCall const&);

template<class Signature>
class NamedClassCall;

template<class R, class... A>
class NamedClassCall<R(A...)> {
public:
    constexpr NamedClassCall(std::string_view className, std::string_view selector)
        : m_className(className), m_selector(selector) { }

    // R{} when no class has the name.
    R operator()(A... args) const { return sendClass<R>(m_className, Sel(m_selector), std::move(args)...); }
    // Whether a class has the name (looking it up loads its module).
    bool found() const { return detail::classForSend(m_className) != nullptr; }
    NamedCall call() const { return { m_className, m_selector, true, methodTypes<R, A...>() }; }

private:
    std::string_view m_className;
    std::string_view m_selector;
};

template<class Signature>
class NamedInstanceCall;

template<class R, class... A>
class NamedInstanceCall<R(A...)> {
public:
    constexpr NamedInstanceCall(std::string_view className, std::string_view selector)
        : m_className(className), m_selector(selector) { }

    // The receiver is an instance of the named class; R{} for none.
    R operator()(NSObject* receiver, A... args) const { return send<R>(receiver, Sel(m_selector), std::move(args)...); }
    NamedCall call() const { return { m_className, m_selector, false, methodTypes<R, A...>() }; }

private:
    std::string_view m_className;
    std::string_view m_selector;
};

}
