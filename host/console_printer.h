#pragma once

// Prints the pages' console output on standard output while it lives: a console.log line as
// its text, a warn or error line as "[warn] text" / "[error] text".
//
// Threading: console lines come on the main thread; make and destroy it there.

#include "runtime/web/bridge_observer.h"

namespace host {

class ConsolePrinter final : public runtime::BridgeObserver {
public:
    ConsolePrinter();
    ~ConsolePrinter() override;
    ConsolePrinter(ConsolePrinter const&) = delete;
    ConsolePrinter& operator=(ConsolePrinter const&) = delete;

    void consoleLine(runtime::ConsoleLine const&) override;
};

}
