#pragma once

// The push plugin of the script namespace vexa.push.
//
// Threading: main thread.

#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"

class TGPush : public TGPlugin {
    OBJC_CLASS(TGPush, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGPush>&);

    TGPush() = default;

    // Nothing to authorize for a page: always authorized.
    int authorizeStatus() override;
};
