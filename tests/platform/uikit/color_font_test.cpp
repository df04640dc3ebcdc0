/*
 * Checks UIColor equality on clamped components and packed 8-bit values, UIFont names, sizes and
 * drawing descriptions, and UILabel measuring with and without wrapping. Several calls go through
 * message sending by selector name, so the registered selectors are tested as well as the C++
 * members.
 */
#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_label.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

using namespace uikit;

namespace {

using ColorFontTest = uikittest::UIKitFixture;

TEST_F(ColorFontTest, ColoursAreEqualByTheirClampedComponents)
{
    auto white = objc::sendClass<Ref<UIColor>>("UIColor", "whiteColor");
    EXPECT_TRUE(white->isEqual(UIColor::colorWithRed(1, 1, 1, 1).get()));
    // Components are clamped before comparing, so a white of 2 with alpha 5 equals white.
    EXPECT_TRUE(objc::send<bool>(white, "isEqual:", Ref<NSObject>(UIColor::colorWithWhite(2, 5))));
    EXPECT_FALSE(white->isEqual(UIColor::colorWithRed(1, 1, 1, 0.5).get()));
    EXPECT_EQ(white->hash(), UIColor::colorWithWhite(1, 1)->hash());
    EXPECT_EQ(UIColor::clearColor()->rgba8(), 0u);
    // Clamping and scaling: 1 gives 0xFF, 0.5 × 255 = 127.5 gives 0x80, and -1 clamps to 0x00.
    EXPECT_EQ(UIColor::colorWithRed(1, 0.5, -1, 1)->rgba8(), 0xFF8000FFu);
    EXPECT_EQ(white->colorWithAlphaComponent(0)->rgba8(), 0xFFFFFF00u);
}

TEST_F(ColorFontTest, FontsKeepNameAndSize)
{
    auto bold = objc::sendClass<Ref<UIFont>>("UIFont", "boldSystemFontOfSize:", 15.0);
    EXPECT_TRUE(bold->isBold());
    EXPECT_EQ(objc::send<CGFloat>(bold, "pointSize"), 15);
    EXPECT_EQ(bold->drawingDescription(), "Sans Bold 15px");
    auto named = UIFont::fontWithNameSize("Courier-Bold", 12);
    EXPECT_EQ(named->familyName(), "Courier");
    EXPECT_EQ(named->fontWithSize(20)->drawingDescription(), "Courier Bold 20px");
    // An empty name or a zero size makes no font.
    EXPECT_FALSE(UIFont::fontWithNameSize("", 12));
    EXPECT_FALSE(UIFont::fontWithNameSize("Courier", 0));
}

TEST_F(ColorFontTest, ALabelMeasuresItsText)
{
    auto label = objc::make<UILabel>();
    // A label without text measures as zero size.
    EXPECT_EQ(label->sizeThatFits({}), CGSize {});
    label->setText("Hello");
    CGSize const one = label->sizeThatFits({});
    EXPECT_GT(one.width, 0);
    EXPECT_GT(one.height, 0);

    label->setText("Hello Hello Hello Hello");
    label->setNumberOfLines(0);
    // A width of one "Hello" plus 4 holds one word per line, so the four words with unlimited
    // lines make at least three lines.
    CGSize const wrapped = label->sizeThatFits({ one.width + 4, 0 });
    EXPECT_LE(wrapped.width, one.width + 4);
    EXPECT_GE(wrapped.height, 3 * one.height);

    label->setNumberOfLines(1);
    // Limited to one line, the label keeps a single line's height even when the text is too wide.
    EXPECT_EQ(label->sizeThatFits({ one.width + 4, 0 }).height, one.height) << "one line does not wrap";
}

}
