/*
 * Keeps the process-wide Foundation version number in an atomic that any thread may read or
 * replace.
 */
#include "platform/foundation/foundation_version.h"

#include <atomic>

namespace foundation {

namespace {

std::atomic<double> g_version { kCurrentFoundationVersionNumber };

}

double NSFoundationVersionNumber() { return g_version.load(); }

void setFoundationVersionNumber(double version) { g_version.store(version); }

}
