#pragma once

// Helpers for the debug-console log tests: reading files and waiting for the background
// appends queued so far.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace logfixtures {

// The file's bytes; nullopt when it does not exist.
std::optional<std::string> contentsOf(std::filesystem::path const&);
// The link record naming the next file.
std::string linkTo(std::string_view name);
// A line of exactly `size` bytes (at least 2) ending in "\r\n", its text made of `fill`.
std::string lineOf(std::size_t size, char fill);
// Runs the main loop until every append queued before the call has run.
void waitForAppends();
// The name under "kWQLogCurrentFileNameKey"; nullopt when none.
std::optional<std::string> currentFileName();
// The application's will-resign-active notification.
void postResignActive();

}
