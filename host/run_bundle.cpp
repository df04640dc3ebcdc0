#include "host/run_bundle.h"

#include "host/loadable_module.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/plist.h"
#include "platform/photoeditor/pe_clip_toolbar.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace host {

namespace {

constexpr char kBundleDomain[] = "VexaShellBundle";
constexpr char kPickerBundle[] = "QNPKImagePickerController.bundle";
constexpr char kRuntimeBundle[] = "TamberloApi.bundle";
constexpr char kScanSound[] = "beep-beep.caf";

foundation::Error bundleError(std::string message) { return { kBundleDomain, 1, std::move(message) }; }

foundation::ErrorOr<void> writeInfoPlist(std::filesystem::path const& bundle, runtime::AppManifest const& manifest)
{
    auto const info = foundation::Value::dictionary({
        { "CFBundleIdentifier", manifest.id },
        { "CFBundleName", manifest.name.empty() ? manifest.id : manifest.name },
    });
    auto bytes = foundation::plistFromValue(info, foundation::PlistFormat::xml);
    if (!bytes)
        return bytes.error();
    // Nobody reads the run's own fresh folder before it is written, and it goes with the run:
    // the file needs neither a temporary beside it nor a sync, which can wait long on a busy disk.
    std::ofstream file(bundle / "Info.plist", std::ios::binary);
    file.write(reinterpret_cast<char const*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    file.close();
    if (!file)
        return bundleError("cannot write the bundle's Info.plist");
    return {};
}

}

foundation::ErrorOr<std::unique_ptr<RunBundle>> RunBundle::create(std::filesystem::path const& appFolder,
    runtime::AppManifest const& manifest)
{
    std::error_code error;
    auto const target = std::filesystem::canonical(appFolder, error);
    if (error)
        return bundleError("cannot find the app folder " + appFolder.string() + ": " + error.message());
    std::string pattern = (std::filesystem::temp_directory_path(error) / "vexa-shell-bundle-XXXXXX").string();
    if (error || !mkdtemp(pattern.data()))
        return bundleError("cannot make a temporary bundle folder");
    std::filesystem::path const bundle(pattern);
    std::unique_ptr<RunBundle> made(new RunBundle(bundle, foundation::NSBundle::mainBundle()->bundlePath()));

    std::filesystem::create_directories(bundle / "apps", error);
    if (!error)
        std::filesystem::create_directory_symlink(target, bundle / "apps" / manifest.id, error);
    // The runtime's resource bundle, with the scan sound made at build time beside the program.
    if (!error)
        std::filesystem::create_directory(bundle / kRuntimeBundle, error);
    if (!error)
        std::filesystem::create_symlink(executableFolder() / kScanSound, bundle / kRuntimeBundle / kScanSound, error);
    if (error)
        return bundleError("cannot link the app into its bundle: " + error.message());
    // The picker's, drawn at build time beside the program.
    auto const picker = executableFolder() / kPickerBundle;
    if (!std::filesystem::is_directory(picker, error))
        return bundleError("cannot find the picker's bundle " + picker.string());
    std::filesystem::create_directory_symlink(picker, bundle / kPickerBundle, error);
    // The photo editor's toolbar images, drawn beside it.
    for (char const* image : photoeditor::PEClipToolbar::kButtonImages) {
        if (!error)
            std::filesystem::create_symlink(executableFolder() / image, bundle / image, error);
    }
    if (error)
        return bundleError("cannot link the picker's bundle or the editor's images: " + error.message());
    if (auto written = writeInfoPlist(bundle, manifest); !written)
        return written.error();
    foundation::NSBundle::setMainBundlePath(bundle);
    return made;
}

RunBundle::RunBundle(std::filesystem::path path, std::filesystem::path previous)
    : m_path(std::move(path))
    , m_previous(std::move(previous))
{
}

RunBundle::~RunBundle()
{
    foundation::NSBundle::setMainBundlePath(m_previous);
    // remove_all removes the link, not the app it points to.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}
