#pragma once

// The providers a service plugin (login, payment, share) makes by the class names a feature
// list gives and forwards its actions to, found by the id a script names, matched ignoring
// ASCII case (the first of an id wins). A provider is bound to the calling page before it is
// handed on, and let go of a page that closes.
//
//   runtime::ServiceProviders<TGOauth> m_services { &TGOauth::identify };
//   m_services.makeAll(classes, [this](std::string const&, TGOauth& service) { ...; return true; });
//   if (auto service = m_services.bound(args.string(0), JSFrameContext())) ...
//
// Threading: main thread (providers are plugins).

#include "platform/foundation/value.h"
#include "runtime/app/service_classes.h"
#include "runtime/plugin/tg_plugin.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime {

// Whether a script's id names a provider's: equal but for ASCII case.
bool sameProviderId(std::string_view wanted, std::string_view id);

template<class Service>
class ServiceProviders {
public:
    // The id of a provider, as scripts name it.
    using IdOf = std::function<std::string(Service const&)>;
    // Sets a provider up that was just made, with the id it is listed under; false drops it.
    using Prepare = std::function<bool(std::string const& listedAs, Service&)>;

    explicit ServiceProviders(IdOf idOf)
        : m_idOf(std::move(idOf))
    {
    }

    // A provider of the class named `className`, listed under `listedAs`; a name that is not
    // text or makes no provider of this base makes none.
    Ref<Service> make(std::string const& listedAs, foundation::Value const& className, Prepare const& prepare)
    {
        if (!className.isString())
            return nullptr;
        auto service = makeServiceOf<Service>(className.asString());
        if (!service || !prepare(listedAs, *service))
            return nullptr;
        m_services.push_back(service);
        return service;
    }

    // One of each class of `classes` (listed id to class name), in their order.
    void makeAll(foundation::Value::Dictionary const& classes, Prepare const& prepare)
    {
        for (auto const& [listedAs, className] : classes)
            make(listedAs, className, prepare);
    }

    Ref<Service> find(std::optional<std::string> const& id) const
    {
        if (!id)
            return nullptr;
        for (auto const& service : m_services)
            if (sameProviderId(*id, m_idOf(*service)))
                return service;
        return nullptr;
    }

    // The provider, bound to `frame` first.
    Ref<Service> bound(std::optional<std::string> const& id, Ref<TMBCoreAppFrame> const& frame) const
    {
        auto service = find(id);
        if (service)
            service->setJSFrameContext(frame);
        return service;
    }

    // Every provider's description for scripts (its JSDict), each bound to `frame`.
    foundation::Value::Array describe(Ref<TMBCoreAppFrame> const& frame) const
    {
        foundation::Value::Array described;
        for (auto const& service : m_services) {
            service->setJSFrameContext(frame);
            described.push_back(foundation::Value(service->JSDict()));
        }
        return described;
    }

    // Unbinds the providers bound to a page that closes.
    void letGoOf(Ref<TMBCoreAppFrame> const& frame) const
    {
        for (auto const& service : m_services)
            if (service->JSFrameContext() == frame)
                service->setJSFrameContext(nullptr);
    }

    std::vector<Ref<Service>> const& services() const { return m_services; }
    void clear() { m_services.clear(); }

private:
    IdOf m_idOf;
    std::vector<Ref<Service>> m_services;
};

}
