/*
 * Holds one process-wide DeviceMedia behind a mutex, handing out copies on read and replacing it
 * whole on set, and resolves which folder each camera sees.
 */
#include "platform/device/device_media.h"

#include <mutex>

namespace foundation {

namespace {

std::mutex g_mediaMutex;

DeviceMedia& media()
{
    static DeviceMedia held;
    return held;
}

}

DeviceMedia DeviceMedia::current()
{
    std::lock_guard guard(g_mediaMutex);
    return media();
}

void DeviceMedia::set(DeviceMedia value)
{
    std::lock_guard guard(g_mediaMutex);
    media() = std::move(value);
}

void DeviceMedia::reset() { set({}); }

std::filesystem::path DeviceMedia::cameraFolderFacing(bool front) const
{
    if (cameraFolder.empty())
        return {};
    auto own = cameraFolder / (front ? "front" : "back");
    std::error_code error;
    // The error_code overload turns a failed check into false; a missing facing folder falls back
    // to cameraFolder, so front with no "front" subfolder sees cameraFolder's own files.
    return std::filesystem::is_directory(own, error) ? own : cameraFolder;
}

}
