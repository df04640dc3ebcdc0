#pragma once

// What an archive would unpack, checked whole before anything is written: the number of
// entries and their declared sizes within the limits, every name inside the target
// (zip_entry_path.h), no entry a link. Pure reading of the archive's directory.

#include "bridge/zip/ss_zip_archive.h"

#include <zip.h>

#include <ctime>
#include <filesystem>
#include <vector>

struct TGZUnpackEntry {
    zip_uint64_t index { 0 };
    // Below the target; empty for a folder entry that names the target itself.
    std::filesystem::path relative;
    bool directory { false };
    // As declared: what is written for the entry is held to it.
    zip_uint64_t size { 0 };
    // 0 when the archive gives none.
    time_t mtime { 0 };
};

// The entries in the archive's order, or an SSZipArchive error.
foundation::ErrorOr<std::vector<TGZUnpackEntry>> TGZPlanUnpacking(zip_t* archive, SSZipLimits const& limits);
