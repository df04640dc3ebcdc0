#pragma once

// A manifest read as the host reads it: the runtime's own reading, then its device entry.

#include "host/device/app_device_entry.h"
#include "runtime/app/app_manifest.h"

#include <string_view>

struct ManifestWithDevice {
    runtime::AppDeviceEntry device;
};

inline foundation::ErrorOr<ManifestWithDevice> parseManifestWithDevice(std::string_view json)
{
    auto manifest = runtime::AppManifest::parse(json);
    if (!manifest)
        return manifest.error();
    auto device = runtime::AppDeviceEntry::parse(manifest->device);
    if (!device)
        return device.error();
    return ManifestWithDevice { std::move(*device) };
}
