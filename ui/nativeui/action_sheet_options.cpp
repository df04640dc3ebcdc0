/*
 * Reads an action sheet's script options into ActionSheetOptions and maps an older system's tapped
 * index back to the script's button position. readActionSheetOptions skips untitled buttons and,
 * on an older system, moves the first destructive button into its own field. The flags it records
 * are what olderSheetAnswer searches to put that button back in its place.
 */
#include "ui/nativeui/action_sheet_options.h"

#include "platform/foundation/ascii_text.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/plugin/call_arguments.h"

#include <algorithm>

namespace ui {

namespace {

CGRect popoverOf(runtime::ScriptOptions const& options)
{
    auto const rect = options.options(g_tmb_string_popover);
    if (!rect.isDictionary())
        return kPopoverNotGiven;
    CGRect const given { { rect.number(g_tmb_string_left, 0), rect.number(g_tmb_string_top, 0) },
        { rect.number(g_tmb_string_width, 0), rect.number(g_tmb_string_height, 0) } };
    // The negated comparisons make a NaN width or height count as empty too.
    bool const empty = !(given.size.width > 0) || !(given.size.height > 0);
    return empty ? kPopoverNotGiven : given;
}

}

ActionSheetOptions readActionSheetOptions(foundation::Value const& given, bool olderSystem, std::string const& localizedCancel)
{
    runtime::ScriptOptions const options(given);
    ActionSheetOptions read;
    read.title = options.string(g_tmb_string_title);
    if (auto const cancel = options.string(g_tmb_string_cancel))
        read.cancel = cancel->empty() ? localizedCancel : *cancel;
    runtime::CallArguments const buttons(options["buttons"]);
    for (std::size_t i = 0; i < buttons.count(); ++i) {
        auto const button = buttons.options(i);
        auto const title = button.string(g_tmb_string_title);
        if (!title)
            continue;
        auto const style = button.string(g_tmb_string_style);
        bool destructive = style && foundation::equalsIgnoringAsciiCase(*style, "destructive");
        // An older system has one destructive slot. Later destructive buttons stay in titles and
        // are flagged 0.
        if (destructive && olderSystem) {
            if (read.destructive) {
                destructive = false;
            } else {
                read.destructive = title;
                // The moved button still gets its flag, so flags keep one entry per kept script
                // button while titles has one fewer.
                read.flags.push_back(1);
                continue;
            }
        }
        read.titles.push_back(*title);
        read.flags.push_back(destructive ? 1 : 0);
    }
    read.popover = popoverOf(options);
    return read;
}

std::int64_t olderSheetAnswer(std::int64_t tapped, std::int64_t cancelIndex, std::int64_t destructiveIndex,
    std::int64_t numberOfButtons, std::vector<int> const& flags)
{
    if (tapped == cancelIndex)
        return 0;
    auto const first = std::find(flags.begin(), flags.end(), 1);
    // This is where the destructive button sat among the kept script buttons. With flags [0,1,0]
    // it is 1.
    std::int64_t const destructivePosition = first == flags.end() ? 0 : first - flags.begin();
    bool const hasDestructive = destructiveIndex >= 0;
    if (hasDestructive && tapped == destructiveIndex)
        return destructivePosition + 1;
    std::int64_t k = tapped;
    if (hasDestructive)
        --k;
    // A cancel button before the tapped one takes an index that is no script button's.
    if (cancelIndex >= 0 && cancelIndex < numberOfButtons - 1 && tapped > cancelIndex)
        --k;
    // With destructiveIndex 0, cancelIndex 3, 4 buttons and flags [0,1,0], tapping 0 gives 2,
    // tapping 1 gives k 0 and answers 1, and tapping 2 gives k 1, which reaches position 1 and
    // answers 3.
    return hasDestructive && k >= destructivePosition ? k + 2 : k + 1;
}

}
