#pragma once

// Names both scan front ends (the plugin's views and the page-framework component) use for
// their snapshots and their hit sound.

namespace media::barcode {

// Snapshot files are named "barcode_<n>.png" when a start gives only a folder.
inline constexpr char kSnapshotPrefix[] = "barcode_";
// The runtime's resource bundle, which holds the hit sound.
inline constexpr char kRuntimeBundle[] = "TamberloApi.bundle";
inline constexpr char kScanSoundName[] = "beep-beep";
inline constexpr char kScanSoundType[] = "caf";
inline constexpr char kFileScheme[] = "file://";

}
