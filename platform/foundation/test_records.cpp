/*
 * A single process-wide atomic flag, read and written with relaxed ordering, so setting it
 * publishes nothing else.
 */
#include "platform/foundation/test_records.h"

#include <atomic>

namespace foundation {

namespace {

std::atomic<bool> g_keeps { false };

}

bool keepsTestRecords() { return g_keeps.load(std::memory_order_relaxed); }

void setKeepsTestRecords(bool keep) { g_keeps.store(keep, std::memory_order_relaxed); }

}
