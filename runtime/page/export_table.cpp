#include "runtime/page/export_table.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class.h"
#include "platform/objc/send.h"

#include <algorithm>
#include <cctype>

namespace runtime {

namespace {

constexpr std::string_view kAsyncPrefix = "wx_export_method_";
constexpr std::string_view kSyncPrefix = "wx_export_method_sync_";

bool isNumber(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Whether an export method of that name is synchronous; nullopt when the name is no export.
std::optional<bool> exportKind(std::string_view name)
{
    if (name.starts_with(kSyncPrefix) && isNumber(name.substr(kSyncPrefix.size())))
        return true;
    if (name.starts_with(kAsyncPrefix) && isNumber(name.substr(kAsyncPrefix.size())))
        return false;
    return std::nullopt;
}

std::string scriptName(std::string_view selectorName)
{
    return std::string(selectorName.substr(0, selectorName.find(':')));
}

}

ExportTable ExportTable::of(objc::Class* cls)
{
    ExportTable table;
    // Most derived first, so try_emplace keeps the subclass's export of a name. Each level's
    // own export method is asked, so a subclass reusing a number hides nothing.
    for (objc::Class* level = cls; level; level = level->superclass()) {
        for (objc::Method const* method : level->classMethods()) {
            auto kind = exportKind(method->selector().name());
            if (!kind || method->abiTypes() != "@@:")
                continue;
            std::string exported = objc::send<std::string>(level, method->selector());
            if (exported.empty())
                continue;
            table.m_exports.try_emplace(scriptName(exported), PageExport { objc::Sel(exported), *kind });
        }
    }
    return table;
}

std::optional<PageExport> ExportTable::find(std::string_view scriptName) const
{
    auto found = m_exports.find(scriptName);
    if (found == m_exports.end())
        return std::nullopt;
    return found->second;
}

}
