#pragma once

// Protocols: named sets of method descriptions that classes declare they conform to.
// Protocol records are created once and never freed; all members are safe from any thread.

#include "platform/objc/object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace objc {

struct MethodDescription {
    Sel selector;
    std::string types;
    bool required { true };
    bool instance { true };
};

class Protocol final : public NSObject {
    OBJC_CLASS(Protocol, NSObject)
public:
    static Protocol* create(std::string name, std::vector<MethodDescription> = {});

    std::string const& name() const { return m_name; }

    void addMethodDescription(MethodDescription);
    // Looks through adopted protocols too.
    std::optional<MethodDescription> methodDescription(Sel, bool required, bool instance) const;
    std::vector<MethodDescription> methodDescriptions(bool required, bool instance) const;

    void addProtocol(Protocol*);
    // True for itself and for every protocol it adopts, directly or not.
    bool conformsTo(Protocol const*) const;

private:
    explicit Protocol(std::string name) : m_name(std::move(name)) { }

    std::string m_name;
    std::vector<MethodDescription> m_methods;
    std::vector<Protocol*> m_adopted;
};

// False when another protocol already has the name.
bool registerProtocol(Protocol*);
Protocol* protocolNamed(std::string_view name);

}
