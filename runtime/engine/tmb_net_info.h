#pragma once

// What the engine knows of the network ("netInfo"): its type, as the platform's reachability
// reports it. Types: 0 unknown, 1 no network, 2 a wired or Wi-Fi network, 3 a cellular network.
// The host and the test face set it; readable from any thread.

#include "platform/objc/object.h"

#include <atomic>

class TMBNetInfo : public NSObject {
    OBJC_CLASS(TMBNetInfo, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBNetInfo>&);

    enum NetType : int {
        NetTypeUnknown = 0,
        NetTypeNone = 1,
        NetTypeWiFi = 2,
        NetTypeCellular = 3,
    };

    TMBNetInfo() = default;

    int netType() const { return m_netType.load(); }
    void setNetType(int type) { m_netType.store(type); }

private:
    std::atomic<int> m_netType { NetTypeWiFi };
};
