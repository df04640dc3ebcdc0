/*
 * Builds and registers, once each, the runtime protocols for the overlay's data source and its
 * delegate, listing each selector with its type encoding.
 */
#include "platform/danmaku/comment_overlay_protocols.h"

namespace danmaku {

objc::Protocol* commentOverlayDataSourceProtocol()
{
    // The function-local static lets the first caller create and register the protocol, and every
    // later call returns the same pointer without registering again.
    static objc::Protocol* const protocol = [] {
        auto* made = objc::Protocol::create("CommentOverlayDataSource",
            {
                objc::MethodDescription { playTimeSelector, "f24@0:8@16", true, true },
                objc::MethodDescription { widthSelector, "d32@0:8@16@24", true, true },
                objc::MethodDescription { cellSelector, "@32@0:8@16@24", true, true },
            });
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}

objc::Protocol* commentOverlayDelegateProtocol()
{
    static objc::Protocol* const protocol = [] {
        auto* made = objc::Protocol::create("CommentOverlayDelegate",
            { objc::MethodDescription { didPrepareSelector, "v24@0:8@16", false, true } });
        objc::registerProtocol(made);
        return made;
    }();
    return protocol;
}

}
