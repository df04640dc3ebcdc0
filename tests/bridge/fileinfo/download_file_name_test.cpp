// Names from outside made safe to place in a folder.

#include "platform/foundation/utf8.h"
#include "runtime/net/download_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadFileName, SeparatorsControlsAndDotNamesAreDefused)
{
    struct Case {
        std::string name;
        std::string safe;
    };
    std::vector<Case> const cases {
        { "report.pdf", "report.pdf" },
        { "notes one.txt", "notes one.txt" },
        { "../evil.txt", ".._evil.txt" },
        { "a\\b/c", "a_b_c" },
        { "line\nbreak\x7f", "line_break_" },
        { "  padded.txt \t", "padded.txt" },
        { "..", "" },
        { " . ", "" },
        { "", "" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(safeDownloadFileName(c.name), c.safe) << c.name;
}

TEST(DownloadFileName, LongNamesAreCutOnACharacterKeepingTheExtension)
{
    auto ascii = safeDownloadFileName(std::string(300, 'a') + ".pdf");
    EXPECT_EQ(ascii.size(), 255u);
    EXPECT_TRUE(ascii.ends_with("aaa.pdf"));

    std::string accented;
    for (int i = 0; i < 200; ++i)
        accented += "\xc3\xa9";
    auto cut = safeDownloadFileName(accented + ".txt");
    EXPECT_LE(cut.size(), 255u);
    EXPECT_TRUE(cut.ends_with(".txt"));
    EXPECT_TRUE(foundation::isValidUtf8(cut));

    // Cut where a space stood, the name would end in white space.
    auto spaced = safeDownloadFileName(std::string(254, 'x') + " tail");
    EXPECT_EQ(spaced, std::string(254, 'x'));
    EXPECT_EQ(safeDownloadFileName(spaced), spaced);

    // Bytes that continue a character are never cut between: a stem of nothing else cuts to
    // nothing, and what is left must still be a name.
    EXPECT_EQ(safeDownloadFileName(std::string(300, '\xa0') + "."), "");
    EXPECT_EQ(safeDownloadFileName(std::string(300, '\xa0') + ".."), "");
}

}
