#pragma once

// The page engine module (vexa-webkit.so): every library that links WebKitGTK. The host loads
// it only when pages run in the browser engine; `--engine script` never does.

#include "platform/dispatch/clock.h"

#include <memory>
#include <string>

namespace host {

struct PageEngineStart {
    // Keeps the display the pages draw on (an X server of the host's own, or none).
    std::shared_ptr<void> display;
    // The main loop's clock, which lets GLib's main context run in the loop's waits.
    std::shared_ptr<dispatch::Clock> clock;
};

// bool entry(PageEngineStart* started, std::string* failure): makes the page engine the one
// frames get from now on, with the display and the cookie jar it needs.
using StartPageEngine = bool (*)(PageEngineStart*, std::string*);
inline constexpr char kPageEngineModule[] = "vexa-webkit";
inline constexpr char kPageEngineEntry[] = "vexaStartPageEngine";

}
