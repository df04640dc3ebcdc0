#pragma once

// The methods a module or component class exports to page scripts. A class exports a method
// through a class method named "wx_export_method_N" (asynchronous) or
// "wx_export_method_sync_N" (synchronous), N = 0, 1, ..., that answers the exported
// selector's name as a string; inherited exports count too. Scripts name a method by its
// selector up to the first colon ("scan" for "scan:callback:"); a subclass's export hides
// its superclasses' exports of the same script name, whatever their numbers.
//
// A table is a snapshot of the class as it was when built; safe to read from any thread.

#include "platform/objc/selector.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace objc {
class Class;
}

namespace runtime {

struct PageExport {
    objc::Sel selector;
    bool synchronous { false };
};

class ExportTable {
public:
    // Sends the export class methods of cls and its superclasses; an export method whose
    // types are not "answers an object, takes nothing" is skipped.
    static ExportTable of(objc::Class* cls);

    std::optional<PageExport> find(std::string_view scriptName) const;
    std::size_t size() const { return m_exports.size(); }

private:
    std::map<std::string, PageExport, std::less<>> m_exports;
};

}
