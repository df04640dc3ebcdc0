#pragma once

// The application bundle of one run: a temporary folder whose apps/<id> is the app folder
// (linked, not copied), with the runtime's resource bundle TamberloApi.bundle beside it (empty)
// and the picker's QNPKImagePickerController.bundle (linked from beside the program, where the
// build draws it), and whose Info.plist names the app and holds the manifest's "info" keys
// (runtime/app/app_info_plist.h), made the main bundle while it lives.
// The engine finds the app there; user defaults take their file name from the identifier.
//
// Main thread; make it before the application launches and drop it after the engine is gone.

#include "platform/foundation/error.h"
#include "runtime/app/app_manifest.h"

#include <filesystem>
#include <memory>

namespace host {

class RunBundle {
public:
    static foundation::ErrorOr<std::unique_ptr<RunBundle>> create(std::filesystem::path const& appFolder,
        runtime::AppManifest const& manifest);
    // Puts the previous main bundle back and removes the folder.
    ~RunBundle();
    RunBundle(RunBundle const&) = delete;
    RunBundle& operator=(RunBundle const&) = delete;

    std::filesystem::path const& path() const { return m_path; }

private:
    RunBundle(std::filesystem::path path, std::filesystem::path previous);

    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

}
