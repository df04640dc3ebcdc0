// vexa-shell APP_DIR [--timeout SECONDS] [--screenshot FILE] [--sandbox DIR] [--engine page|script]: runs an app's pages
// through the application shell.

#include "host/host_options.h"
#include "host/host_run.h"

#include <cstdio>
#include <span>

int main(int argc, char** argv)
{
    auto options = host::parseHostOptions(std::span<char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
    if (!options) {
        std::fprintf(stderr, "vexa-shell: %s\n%s\n", options.error().message.c_str(), host::kUsage);
        return 2;
    }
    return host::runHost(*options, argc, argv);
}
