#pragma once

// A PNG of the application's key window as the screen shows it (at the screen's scale).
// Main thread only.

#include "platform/foundation/error.h"

#include <filesystem>

namespace host {

foundation::ErrorOr<void> saveWindowScreenshot(std::filesystem::path const& file);

}
