#pragma once

// What a web engine asks of the frame it serves: the plugin calls its page makes, whether the
// frame takes over a navigation the page starts, and what to do when the page's process went
// away. The frame hands one to the engine it creates; the engine holds it weakly, so calls after
// the frame went away answer that the frame is closed.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <optional>
#include <string>

class TMBWebEngineHost {
public:
    virtual ~TMBWebEngineHost() = default;

    // `arguments` null means the page passed no array.
    virtual foundation::ErrorOr<void> exec(std::string const& plugin, std::string const& action, foundation::Value arguments) = 0;
    // Nullopt for undefined.
    virtual foundation::ErrorOr<std::optional<foundation::Value>> execSync(std::string const& plugin, std::string const& action,
        foundation::Value arguments) = 0;
    // The page is gone with its process; the frame recovers it.
    virtual void pageCrashed() = 0;
    // The page's document title changed.
    virtual void pageTitleChanged(std::string const&) { }
    // The page asks to go to the URL; true when the frame intercepts it (it is not loaded).
    virtual bool navigationIntercepted(std::string const&) { return false; }
};
