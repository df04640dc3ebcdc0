#pragma once

// Test face: whether the records that stand-ins and the runtime keep of the calls made to them
// (for tests to read back) are kept at all. Off until a test turns them on, so a shipped host,
// which never does, keeps none of them however long it runs.
//
// Threading: any thread.

namespace foundation {

bool keepsTestRecords();
void setKeepsTestRecords(bool keep);

}
