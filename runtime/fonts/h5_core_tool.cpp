/*
 * Loads fonts that pages bring along through the drawing module, and counts each load attempt for
 * the test face.
 */
#include "runtime/fonts/h5_core_tool.h"

#include "platform/uikit/drawing_module.h"

#include <atomic>

namespace {

std::atomic<int> g_loads { 0 };

}

std::optional<std::string> H5CoreTool::dynamicLoadFont(std::string const& path)
{
    // Counted before the load is tried, so files that fail to load are counted too.
    ++g_loads;
    auto family = uikit::drawing_module::loadFontFile(path);
    if (family.empty())
        return std::nullopt;
    return family;
}

foundation::Value H5CoreTool::dynamicLoadFontMeta(std::string const& path)
{
    // Reads the family only; the file is not added to the process's fonts.
    auto family = uikit::drawing_module::familyOfFontFile(path);
    if (family.empty())
        return nullptr;
    return foundation::Value::dictionary({ { "name", family }, { "path", path } });
}

int H5CoreTool::loadCount() { return g_loads; }
