/*
 * Creates the recorder protocol from its method list the first time it is asked for, registers it,
 * and returns that same protocol on every call.
 */
#include "runtime/plugin/qn_kavo_record_protocol.h"

#include "platform/objc/protocol.h"

objc::Protocol* QNKavoRecordProtocol()
{
    // A function-local static is initialized once under the C++ rules, even when the first calls
    // come from several threads at once.
    static objc::Protocol* const protocol = [] {
        auto* made = objc::Protocol::create("QNKavoRecordProtocol", {
            { objc::Sel("getAuthorizationStatus"), "@16@0:8", true, true },
            { objc::Sel("requestPermission:"), "v24@0:8@?16", true, true },
            { objc::Sel("createWithUrl:settings:error:"), "B40@0:8@16@24@32", true, true },
            { objc::Sel("prepareToStart"), "B16@0:8", true, true },
            { objc::Sel("start"), "B16@0:8", true, true },
            { objc::Sel("pause"), "v16@0:8", true, true },
            { objc::Sel("stop"), "v16@0:8", true, true },
            { objc::Sel("isRecording"), "B16@0:8", true, true },
        });
        // The protocol is registered before it is returned, so no caller ever gets one that is not
        // registered.
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}
