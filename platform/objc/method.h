#pragma once

// A method: selector, type encoding and C-ABI entry point
//   R (*)(NSObject* self, objc::Sel _cmd, A...)
// stored as IMP. Arguments cross at +0, object returns at +1. Method records are immutable
// and never freed, so a Method* that a lookup answered stays valid forever (replacing a
// method installs a new record).

#include "platform/objc/selector.h"

#include <functional>
#include <memory>
#include <string>

class NSObject;

namespace objc {

class MethodSignature;

using IMP = void (*)();

// Receives the raw arguments of a method added at run time: args[i] points to argument i of
// the signature (0 self, 1 _cmd, then the method's own). An object written to returnValue is
// handed to the caller at +1. Exceptions are parked for the caller.
using ClosureHandler = std::function<void(NSObject* self, Sel, MethodSignature const&, void* returnValue, void** args)>;

// A faster entry point that send prefers over the IMP when present:
//   R (*)(void const* context, NSObject* self, Sel, A...)
struct DirectEntry {
    IMP entry { nullptr };
    void const* context { nullptr };
};

class Method {
public:
    Method(Sel, std::string types, IMP, DirectEntry = {}, std::shared_ptr<void const> keepAlive = nullptr);

    Sel selector() const { return m_selector; }
    std::string const& types() const { return m_types; }
    // The encoding reduced to what decides the ABI (no qualifiers, offsets or class names).
    std::string const& abiTypes() const { return m_abiTypes; }
    IMP imp() const { return m_imp; }
    DirectEntry const& direct() const { return m_direct; }
    // Null when the types do not parse.
    std::shared_ptr<MethodSignature const> const& signature() const { return m_signature; }

private:
    Sel m_selector;
    std::string m_types;
    std::string m_abiTypes;
    IMP m_imp;
    DirectEntry m_direct;
    std::shared_ptr<MethodSignature const> m_signature;
    std::shared_ptr<void const> m_keepAlive;
};

}
