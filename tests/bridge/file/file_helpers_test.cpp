// The plugin's own text helpers and its error table.

#include "bridge/file/tg_file_error.h"
#include "bridge/file/percent_decoding.h"
#include "platform/foundation/file_error.h"

#include <gtest/gtest.h>

namespace {

// A cut-short escape, a non-hex escape and %ff, a byte that is not valid UTF-8 by itself, all give
// no result.
TEST(FilePercentDecode, DecodesOnlyWellFormedUtf8Escapes)
{
    EXPECT_EQ(TGPercentDecode("a%20b%2Fc"), "a b/c");
    EXPECT_FALSE(TGPercentDecode("a%2"));
    EXPECT_FALSE(TGPercentDecode("%zz"));
    EXPECT_FALSE(TGPercentDecode("%ff"));
}

TEST(FileErrors, EveryCodeHasItsTextAndOthersAreUnknown)
{
    std::vector<std::string> const texts { "File not found", "Not authorized", "Cancel", "Not allowed to read",
        "Coding error", "No modification allowed", "Invalid state", "Grammatical errors", "Invalid edit",
        "Execution error", "Type does not match", "Path exists", "Directory is not empty" };
    // Code i+1 maps to texts[i], so 1 is "File not found" and 13 is "Directory is not empty".
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(TGFileLocalizedErrorText(std::int64_t(i + 1)), texts[i]);
    // Codes outside 1 to 13 share the "Unknown Error" text.
    for (std::int64_t other : { 0, 14, 20, -1 })
        EXPECT_EQ(TGFileLocalizedErrorText(other), "Unknown Error");
}

TEST(FileErrors, FileManagerFailuresBecomeCodes)
{
    using foundation::FileOperation;
    struct Case {
        int errnoValue;
        FileOperation operation;
        std::int64_t modification;
        std::int64_t removal;
    };
    // The same errno maps differently by purpose. ENOENT gives 9 ("Invalid edit") for a
    // modification but 1 ("File not found") for a removal. A full disk or quota gives 10 for a
    // modification and 3 for a removal, while EACCES gives 6 for both.
    std::vector<Case> const cases {
        { ENOSPC, FileOperation::write, 10, 3 },
        { EDQUOT, FileOperation::copy, 10, 3 },
        { EACCES, FileOperation::remove, 6, 6 },
        { ENOENT, FileOperation::remove, 9, 1 },
        { EIO, FileOperation::read, 4, 3 },
        { EIO, FileOperation::move, 9, 3 },
    };
    for (auto const& c : cases) {
        auto error = foundation::fileError(c.errnoValue, c.operation, "/x/y");
        EXPECT_EQ(TGFileErrorForModification(error), c.modification) << error.description();
        EXPECT_EQ(TGFileErrorForRemoval(error), c.removal) << error.description();
    }
}

}
