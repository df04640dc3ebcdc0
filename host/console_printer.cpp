#include "host/console_printer.h"

#include <cstdio>
#include <string>

namespace host {

ConsolePrinter::ConsolePrinter() { runtime::addBridgeObserver(this); }

ConsolePrinter::~ConsolePrinter() { runtime::removeBridgeObserver(this); }

void ConsolePrinter::consoleLine(runtime::ConsoleLine const& line)
{
    std::string text = line.level == "log" ? line.text : "[" + line.level + "] " + line.text;
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Lines show as they come, also when stdout is a pipe.
    std::fflush(stdout);
}

}
