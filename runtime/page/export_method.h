#pragma once

// Declares page exports from a class's defineMethods:
//
//   runtime::exportMethod(b.cls(), 0, "scan:callback:filters:autoDecodeCharSet:");
//   runtime::exportSyncMethod(b.cls(), 0, "getAudioCaptureVolume");
//
// adds the class method "wx_export_method_0" / "wx_export_method_sync_0" answering the
// selector's name (export_table.h reads them). False when the class already has that class
// method. Safe from any thread, like every class change.

#include <string_view>

namespace objc {
class Class;
}

namespace runtime {

bool exportMethod(objc::Class* cls, unsigned number, std::string_view selector);
bool exportSyncMethod(objc::Class* cls, unsigned number, std::string_view selector);

}
