// vexa-shell with the components host tests place in their pages.

#include "host/host_run.h"
#include "platform/objc/registry.h"
#include "tests/host/test_shell/host_test_probe.h"

int main(int argc, char** argv)
{
    objc::registerClass<hosttest::HostTestProbe>();
    return host::hostMain(argc, argv);
}
