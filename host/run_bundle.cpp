#include "host/run_bundle.h"

#include "host/loadable_module.h"
#include "platform/foundation/bundle.h"
#include "platform/photoeditor/pe_clip_toolbar.h"
#include "runtime/app/app_info_plist.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace host {

namespace {

constexpr char kBundleDomain[] = "VexaShellBundle";
constexpr char kPickerBundle[] = "QNPKImagePickerController.bundle";
constexpr char kFeatureList[] = "feature.plist";
constexpr char kRuntimeBundle[] = "TamberloApi.bundle";
constexpr char kScanSound[] = "beep-beep.caf";
// The limited-access notice's sign, drawn at build time beside the program with the picker's bundle.
constexpr char kLimitWarning[] = "limit_warning@2x.png";

foundation::Error bundleError(std::string message) { return { kBundleDomain, 1, std::move(message) }; }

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
    // The runtime's resource bundle, with the scan sound and the notice sign made at build time
    // beside the program and the feature list the app folder may supply (the share panel's services).
    if (!error)
        std::filesystem::create_directory(bundle / kRuntimeBundle, error);
    if (!error)
        std::filesystem::create_symlink(executableFolder() / kScanSound, bundle / kRuntimeBundle / kScanSound, error);
    if (!error)
        std::filesystem::create_symlink(executableFolder() / kLimitWarning, bundle / kRuntimeBundle / kLimitWarning, error);
    if (!error && std::filesystem::is_regular_file(target / kFeatureList))
        std::filesystem::create_symlink(target / kFeatureList, bundle / kRuntimeBundle / kFeatureList, error);
    // The app's extensions are the bundle's built-in plug-ins.
    if (!error && std::filesystem::is_directory(target / "PlugIns"))
        std::filesystem::create_directory_symlink(target / "PlugIns", bundle / "PlugIns", error);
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
    if (auto written = runtime::writeAppInfoPlist(bundle, manifest.id, manifest.name, manifest.info); !written)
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
