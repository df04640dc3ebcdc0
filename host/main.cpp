// vexa-shell APP_DIR [--timeout SECONDS] [--screenshot FILE] [--sandbox DIR] [--engine page|script]
// [--device phone|pad] [--photos DIR] [--camera DIR] [--user FILE]: runs an app's pages through
// the application shell.

#include "host/host_run.h"

int main(int argc, char** argv)
{
    return host::hostMain(argc, argv);
}
