#include "runtime/app/app_info_plist.h"

#include "platform/foundation/file_error.h"
#include "platform/foundation/plist.h"

#include <fstream>

namespace runtime {

foundation::Value appInfoDictionary(std::string const& id, std::string const& name, foundation::Value const& info)
{
    foundation::Value::Dictionary merged;
    if (info.isDictionary()) {
        for (auto const& [key, value] : info.asDictionary())
            merged.set(key, value);
    }
    merged.set("CFBundleIdentifier", id);
    merged.set("CFBundleName", name.empty() ? id : name);
    return foundation::Value(std::move(merged));
}

foundation::ErrorOr<void> writeAppInfoPlist(std::filesystem::path const& bundle, std::string const& id,
    std::string const& name, foundation::Value const& info)
{
    auto bytes = foundation::plistFromValue(appInfoDictionary(id, name, info), foundation::PlistFormat::xml);
    if (!bytes)
        return bytes.error();
    // Nobody reads a bundle's fresh folder before it is written, and it goes with its run or
    // test: the file needs neither a temporary beside it nor a sync, which can wait long on a
    // busy disk.
    std::ofstream file(bundle / "Info.plist", std::ios::binary);
    file.write(reinterpret_cast<char const*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    file.close();
    if (!file)
        return foundation::Error { foundation::NSCocoaErrorDomain, foundation::NSFileWriteUnknownError, "cannot write the bundle's Info.plist" };
    return {};
}

}
