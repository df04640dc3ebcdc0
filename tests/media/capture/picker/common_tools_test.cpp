// The picker's tools as its screens reach them by selector: the device's status bar, the
// application's information, and text it measures and searches.

#include "media/capture/picker/register_picker_classes.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/sandbox.h"
#include "platform/objc/send.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/ns_string_drawing.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_label.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/register_runtime_classes.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using foundation::NSBundle;
using foundation::Value;
using Path = std::filesystem::path;

// Tests point the main bundle elsewhere. The path is captured at construction and restored in the
// destructor, so later tests see the original bundle.
class PickerToolsTest : public testsupport::FreshProcessFixture {
protected:
    PickerToolsTest()
    {
        runtime::registerRuntimeClasses();
        uikit::registerUIKitClasses();
        uikit::registerDrawingClasses();
        media::registerPickerClasses();
    }
    ~PickerToolsTest() override { NSBundle::setMainBundlePath(m_previousMainBundle); }

    void put(Path const& path, std::string const& text) { write(path, std::vector<std::uint8_t>(text.begin(), text.end())); }
    // Creates missing parent folders before the atomic write. A failed ASSERT returns only from
    // this helper, not from the test.
    void write(Path const& path, std::vector<std::uint8_t> const& bytes)
    {
        auto& files = foundation::NSFileManager::defaultManager();
        ASSERT_TRUE(files.createDirectoryAtPath(path.parent_path(), true));
        ASSERT_TRUE(files.writeFileAtomically(path, bytes));
    }
    void putPlist(Path const& path, Value const& value) { write(path, foundation::plistFromValue(value, foundation::PlistFormat::xml).value()); }

    // Unboxes the NSDictionary to a Value so cases compare with ==.
    Value infoDictionary()
    {
        auto info = objc::sendClass<Ref<foundation::NSDictionary>>("QNPKCommonTools", "pk_getInfoDictionary");
        EXPECT_TRUE(info) << "never nil";
        return foundation::unbox(info);
    }

    // The selector is sent to the NSString itself, with nil or any attributes and the bounding
    // size.
    CGSize measured(std::string const& text, Ref<foundation::NSDictionary> attributes, CGSize maxSize)
    {
        return objc::send<CGSize>(foundation::NSString::create(text), "pk_calculateSizeWithAttributes:maxSize:", attributes, maxSize);
    }

    static Ref<foundation::NSDictionary> fontOfSize(CGFloat size)
    {
        return foundation::NSDictionary::create({ { uikit::NSFontAttributeName, uikit::UIFont::systemFontOfSize(size) } });
    }

    foundation::TemporarySandbox sandbox;

private:
    Path m_previousMainBundle = NSBundle::mainBundle()->bundlePath();
};

TEST_F(PickerToolsTest, TheStatusBarIsTallerWithTheNotch)
{
    for (bool notch : { true, false }) {
        SCOPED_TRACE(notch ? "notch" : "no notch");
        JTDeviceOSInfo::setIsIPhoneX(notch);
        EXPECT_EQ(objc::sendClass<bool>("QNPKCommonTools", "pk_isIPhoneX"), notch);
        // The height follows the notch flag: 44 points with it, 20 without.
        EXPECT_EQ(objc::sendClass<CGFloat>("QNPKCommonTools", "pk_statusBarHeight"), notch ? 44 : 20);
    }
}

// Each case is a bundle of its own: the localized dictionary when it has entries, else the
// plain one, else the Info.plist resource (here in a language folder), else nothing.
TEST_F(PickerToolsTest, TheInfoDictionaryIsTheLocalizedThenThePlainThenTheResourceThenEmpty)
{
    auto const plain = Value::dictionary({ { "CFBundleDisplayName", "Plain" }, { "CFBundleDevelopmentRegion", "en" } });
    struct Case {
        char const* name;
        bool localized;
        bool plain;
        bool resource;
        Value expected;
    } const cases[] = {
        { "localized", true, true, true, Value::dictionary({ { "CFBundleDisplayName", "Localized" } }) },
        { "plain", false, true, true, plain },
        { "resource", false, false, true, Value::dictionary({ { "CFBundleName", "Resource" } }) },
        { "none", false, false, false, Value(Value::Dictionary {}) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own .app folder, so files written for one case cannot feed another.
        // The localized case expects only its own entry, not one merged with the plain Info.plist.
        Path const bundle = sandbox.sandbox().home() / (std::string(c.name) + ".app");
        ASSERT_TRUE(foundation::NSFileManager::defaultManager().createDirectoryAtPath(bundle, true));
        if (c.localized)
            put(bundle / "en.lproj" / "InfoPlist.strings", "\"CFBundleDisplayName\" = \"Localized\";");
        if (c.plain)
            putPlist(bundle / "Info.plist", plain);
        if (c.resource)
            putPlist(bundle / "en.lproj" / "Info.plist", Value::dictionary({ { "CFBundleName", "Resource" } }));
        NSBundle::setMainBundlePath(bundle);
        EXPECT_EQ(infoDictionary(), c.expected);
    }
}

TEST_F(PickerToolsTest, TextIsMeasuredAsALabelMeasuresItWithinTheMaximalSize)
{
    std::string const line = "Full image";
    CGSize const open { 1000, 1000 };
    CGSize const single = measured(line, fontOfSize(17), open);
    auto label = objc::make<uikit::UILabel>();
    label->setText(line);
    label->setFont(uikit::UIFont::systemFontOfSize(17));
    CGSize const fitted = label->sizeThatFits(open);
    EXPECT_GT(single.width, 0);
    // The measured size, rounded up, matches what a label with the same font and text asks for.
    EXPECT_EQ(std::ceil(single.width), fitted.width);
    EXPECT_EQ(std::ceil(single.height), fitted.height);

    std::string const paragraph = "Allow access to all photos in the settings so that every picture can be picked";
    // A 100-point width forces the paragraph onto several lines. A 30-point height bound caps the
    // result at exactly 30.
    CGSize const wrapped = measured(paragraph, fontOfSize(17), { 100, 1000 });
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 3 * single.height) << "wrapped over several lines";
    EXPECT_EQ(measured(paragraph, fontOfSize(17), { 100, 30 }).height, 30) << "no taller than the bound";

    // Nil attributes and an empty dictionary both measure as the 12-point system font, narrower
    // than 17 points.
    CGSize const unstyled = measured(line, nullptr, open);
    EXPECT_EQ(unstyled, measured(line, fontOfSize(12), open)) << "the default font is 12 points";
    EXPECT_EQ(measured(line, foundation::NSDictionary::create(), open), unstyled);
    EXPECT_LT(unstyled.width, single.width);
    // Empty text measures 0 by 0.
    EXPECT_EQ(measured("", fontOfSize(17), open), (CGSize { 0, 0 }));
}

TEST_F(PickerToolsTest, ContainsStringIsAPlainSubstringTest)
{
    // The match is case-sensitive and works on multibyte UTF-8. An empty part or empty text never
    // matches.
    struct Case {
        char const* text;
        char const* part;
        bool contains;
    } const cases[] = {
        { "zh-Hans-CN", "zh-Hans", true },
        { "zh-Hant-TW", "zh-Hans", false },
        { "vi", "vi", true },
        { "Vi", "vi", false },
        { "abc", "", false },
        { "", "a", false },
        { "\u1ea2nh g\u1ed1c", "g\u1ed1", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.part);
        EXPECT_EQ(objc::send<bool>(foundation::NSString::create(c.text), "pk_containsString:", std::string(c.part)), c.contains);
    }
}

}
