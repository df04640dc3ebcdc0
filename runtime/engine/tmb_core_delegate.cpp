/*
 * Builds the TMBCoreDelegate protocol from its optional selectors, registers it, and hands back
 * the same pointer on every later call.
 */
#include "runtime/engine/tmb_core_delegate.h"

#include "platform/objc/class_builder.h"

namespace runtime {

objc::Protocol* coreDelegateProtocol()
{
    // A function-local static set by a lambda, so building and registration run once, even when
    // first called from several threads.
    static objc::Protocol* const protocol = [] {
        auto optional = [](char const* selector, char const* types) {
            // Every entry goes through this helper, so no method is required; type strings use
            // Objective-C encodings matching the header's signatures.
            return objc::MethodDescription { selector, types, false, true };
        };
        auto* made = objc::Protocol::create("TMBCoreDelegate", {
            optional("getStatusBarHidden", "B16@0:8"),
            optional("setStatusBarHidden:", "v20@0:8B16"),
            optional("getStatusBarStyle", "q16@0:8"),
            optional("setStatusBarStyle:", "v24@0:8q16"),
            optional("setHomeIndicatorAutoHidden:", "v20@0:8B16"),
            optional("wantsFullScreen:", "v20@0:8B16"),
            optional("getStatusBarBackground", "@16@0:8"),
            optional("setStatusBarBackground:", "v24@0:8@16"),
            optional("closeCore", "v16@0:8"),
            optional("canCloseSplash", "B16@0:8"),
            optional("refreshTopWebviewStart", "v16@0:8"),
            optional("refreshTopWebviewEnd", "v16@0:8"),
            optional("getWebviewFavoriteOptions:", "@24@0:8@16"),
            optional("getCurrentLocationWithOptions:withResult:", "v32@0:8@16@?24"),
            optional("canaleGetCurrentLocationWithId:", "v24@0:8@16"),
            optional("settingLoadEnd", "v16@0:8"),
        });
        // Registration makes the protocol findable by name before any caller receives it.
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}

}
