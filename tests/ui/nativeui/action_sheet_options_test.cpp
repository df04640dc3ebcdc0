/*
 * Checks two helpers of the native action sheet. One maps a tapped button's position in an
 * older-style sheet to the index the script expects. The other reads the cancel text and popover
 * rectangle from a script's options dictionary.
 */
#include "tests/platform/foundation/value_printer.h"
#include "ui/nativeui/action_sheet_options.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;

TEST(OlderSheetAnswers, EveryButtonOfAnyBuildAnswersItsScriptPosition)
{
    // cancel and destructive are button positions, with -1 meaning none, and answers[i] is what
    // tapping position i returns. In the first case the cancel button at 3 answers 0 and the
    // destructive one at 0 answers 2.
    struct Case {
        char const* name;
        std::int64_t cancel;
        std::int64_t destructive;
        std::int64_t buttons;
        std::vector<int> flags;
        std::vector<std::int64_t> answers;
    } const cases[] = {
        { "destructive second: Q P R cancel", 3, 0, 4, { 0, 1, 0 }, { 2, 1, 3, 0 } },
        { "no destructive: P R cancel", 2, -1, 3, { 0, 0 }, { 1, 2, 0 } },
        { "no cancel: Q P", -1, 0, 2, { 0, 1 }, { 2, 1 } },
        { "cancel first: cancel P R", 0, -1, 3, { 0, 0 }, { 0, 1, 2 } },
    };
    for (auto const& c : cases) {
        std::vector<std::int64_t> got;
        for (std::int64_t tapped = 0; tapped < c.buttons; ++tapped)
            got.push_back(ui::olderSheetAnswer(tapped, c.cancel, c.destructive, c.buttons, c.flags));
        EXPECT_EQ(got, c.answers) << c.name;
    }
}

TEST(SheetOptions, TheCancelTextAndThePopoverRectangle)
{
    struct Case {
        Value cancel;
        std::optional<std::string> read;
    } const cancels[] = { { "Stop", "Stop" }, { "", "Abbrechen" }, { 0, std::nullopt }, { nullptr, std::nullopt } };
    for (auto const& c : cancels)
        EXPECT_EQ(ui::readActionSheetOptions(Value::dictionary({ { "cancel", c.cancel } }), false, "Abbrechen").cancel, c.read);

    auto const read = [](Value popover) {
        return ui::readActionSheetOptions(Value::dictionary({ { "popover", popover } }), false, "").popover;
    };
    // Numbers given as strings are accepted. A partial dictionary, or a string, gives
    // kPopoverNotGiven.
    EXPECT_EQ(read(Value::dictionary({ { "left", "5" }, { "top", 6.5 }, { "width", 7 }, { "height", 8 } })), (CGRect { { 5, 6.5 }, { 7, 8 } }));
    EXPECT_EQ(read(Value::dictionary({ { "width", 7 } })), ui::kPopoverNotGiven);
    EXPECT_EQ(read("10,10,10,10"), ui::kPopoverNotGiven);
}

}
