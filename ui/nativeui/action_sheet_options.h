#pragma once

// What an actionSheet: call asks for, read from its options: the title, the cancel text, the
// buttons and the popover rectangle; and how an older system's sheet numbers its buttons.
// Pure functions; any thread.

#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The popover rectangle of a sheet whose options gave none (or an empty one).
inline constexpr CGRect kPopoverNotGiven { { 0, 0 }, { -1, -1 } };

struct ActionSheetOptions {
    std::optional<std::string> title;
    std::optional<std::string> cancel;
    // The shown titles of the other buttons, in order. An older system takes its first
    // destructive button out of this list into `destructive`.
    std::vector<std::string> titles;
    std::optional<std::string> destructive;
    // One per script button that was kept: 1 for a button shown as destructive.
    std::vector<int> flags;
    CGRect popover { kPopoverNotGiven };
};

// `localizedCancel` is used for an empty cancel text. Button entries that are not dictionaries
// with a string title are skipped and not counted.
ActionSheetOptions readActionSheetOptions(foundation::Value const& options, bool olderSystem, std::string const& localizedCancel);

// An older system's sheet as it was built: the button tapped, the sheet's cancel and
// destructive indexes (-1 for none) and its number of buttons, and the flags. Answers the
// button's 1-based position in the script's list, 0 for cancel.
std::int64_t olderSheetAnswer(std::int64_t tapped, std::int64_t cancelIndex, std::int64_t destructiveIndex,
    std::int64_t numberOfButtons, std::vector<int> const& flags);

}
