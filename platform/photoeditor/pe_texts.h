#pragma once

// The editor's screen texts by its own English keys ("Cancel", "Done", "OK", "Rotate", "Reset").
// The app installs its lookup once at start-up; without one a key is its own text.

#include <functional>
#include <string>
#include <string_view>

namespace photoeditor {

using PETextLookup = std::function<std::string(std::string_view key)>;

void PESetTextLookup(PETextLookup lookup);
std::string PELocalizedText(std::string_view key);

}
