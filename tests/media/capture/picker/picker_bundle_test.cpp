// The picker's resource bundle as its screens reach it: the images drawn into it at build
// time, the lookup of an image by name, and the language folder the configuration chooses.

#include "media/capture/common/qnpk_bundle_category.h"
#include "media/capture/common/qnpk_image_picker_config.h"
#include "media/capture/picker/qnpk_image_category.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/sandbox.h"
#include "platform/objc/class.h"
#include "platform/objc/send.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_image.h"
#include "runtime/localization/qn_localizable.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using foundation::NSBundle;
using media::QNPKImagePickerConfig;
using uikit::UIImage;
using Path = std::filesystem::path;

class PickerBundleTest : public testsupport::FreshProcessFixture {
protected:
    PickerBundleTest()
    {
        uikit::registerUIKitClasses();
        media::registerPickerClasses();
        // The tests' own bundle, where the build lays the picker's.
        NSBundle::setMainBundlePath(NSBundle::programFolder());
    }
    ~PickerBundleTest() override { NSBundle::setMainBundlePath(m_previousMainBundle); }

    // A main bundle of the test's own, into which it puts pictures.
    Path useOwnMainBundle()
    {
        NSBundle::setMainBundlePath(m_ownMainBundle);
        return m_ownMainBundle;
    }

    // A square of side pixels, white, as a PNG file; or bytes that are no picture.
    void put(Path const& path, int side)
    {
        auto image = UIImage::imageWithRGBA(side, side, std::vector<std::uint8_t>(std::size_t(side * side * 4), 255));
        write(path, image->pngData()->bytes());
    }
    void write(Path const& path, std::vector<std::uint8_t> const& bytes)
    {
        auto& files = foundation::NSFileManager::defaultManager();
        ASSERT_TRUE(files.createDirectoryAtPath(path.parent_path(), true));
        ASSERT_TRUE(files.writeFileAtomically(path, bytes));
    }

    // The name of the language folder the configuration chose; "" for none.
    static std::string chosenFolder()
    {
        auto const& bundle = QNPKImagePickerConfig::sharedInstance()->languageBundle();
        return bundle ? bundle->bundlePath().filename().string() : "";
    }

private:
    Path m_previousMainBundle = NSBundle::mainBundle()->bundlePath();
    foundation::TemporarySandbox m_sandbox;
    Path m_ownMainBundle = m_sandbox.sandbox().home() / "Shell.app";
};

TEST_F(PickerBundleTest, TheBundleHoldsEveryImageTheScreensNameAndTheLanguageFolders)
{
    auto const bundle = media::qnpkImagePickerBundle();
    ASSERT_TRUE(bundle) << "no picker bundle in " << NSBundle::programFolder();
    EXPECT_EQ(bundle->bundlePath(), NSBundle::programFolder() / "QNPKImagePickerController.bundle");
    for (char const* language : { "en", "zh-Hans", "zh-Hant", "vi" })
        EXPECT_TRUE(bundle->pathForResource(language, "lproj")) << language;

    // Size in points, and a pixel (at twice the points) that shows what the glyph is.
    struct Case {
        char const* name;
        CGSize size;
        int x, y;
        std::uint32_t rgba;
    } const cases[] = {
        { "photo_sel_photoPickerVc", { 24, 24 }, 8, 24, 0x1FB922FF },  // the green disc beside its tick
        { "new_origin_selected", { 20, 20 }, 6, 20, 0x1FB922FF },
        { "new_origin_unselected", { 20, 20 }, 20, 20, 0x00000033 },   // a faint shade inside the ring
        { "new_preview_unselected", { 24, 24 }, 24, 24, 0x00000040 },
        { "preview_original_def", { 20, 20 }, 20, 20, 0x00000000 },    // a ring alone
        { "photo_arrow_down", { 14, 8 }, 14, 12, 0xFFFFFFFF },         // the tip, low
        { "photo_arrow_up", { 14, 8 }, 14, 3, 0xFFFFFFFF },            // the tip, high
        { "VideoSendIcon", { 18, 12 }, 12, 12, 0xFFFFFFFF },
        { "limit_add_icon", { 24, 24 }, 24, 24, 0x999999FF },          // where the strokes cross
        { "MMVideoPreviewPlay", { 72, 72 }, 80, 72, 0xFFFFFFFF },      // inside the triangle
        { "MMVideoPreviewPlayHL", { 72, 72 }, 80, 72, 0xBBBBBBD1 },  // paler, over a darker disc
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = objc::send<Ref<UIImage>>(UIImage::staticClass(), "imageNamedFromMyBundle:", std::string(c.name));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), 2);
        EXPECT_EQ(image->size(), c.size);
        EXPECT_EQ(image->pixelAt(0, 0) & 0xFF, 0u) << "a transparent corner";
        EXPECT_EQ(image->pixelAt(c.x, c.y), c.rgba);
    }
}

// The notice bar under limited access names "TamberloApi.bundle/limit_warning": the build draws
// it beside the program and the host links it into the runtime bundle, as this test does.
TEST_F(PickerBundleTest, TheLimitedAccessSignIsDrawnForTheRuntimeBundle)
{
    Path const drawn = NSBundle::programFolder() / "limit_warning@2x.png";
    ASSERT_TRUE(std::filesystem::is_regular_file(drawn));
    Path const main = useOwnMainBundle();
    std::filesystem::create_directories(main / "TamberloApi.bundle");
    std::filesystem::create_symlink(drawn, main / "TamberloApi.bundle" / "limit_warning@2x.png");
    auto image = UIImage::imageNamed("TamberloApi.bundle/limit_warning");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (CGSize { 20, 20 }));
    EXPECT_EQ(image->pixelAt(0, 0) & 0xFF, 0u) << "a transparent corner";
    EXPECT_EQ(image->pixelAt(8, 32), 0xFFAA00FFu) << "the amber sign";
    EXPECT_EQ(image->pixelAt(20, 18), 0x222222FFu) << "its exclamation mark";
}

TEST_F(PickerBundleTest, AnImageIsTheBundlesTwiceSizedFileElseTheApplicationsElseNone)
{
    Path const main = useOwnMainBundle();
    Path const picker = main / "QNPKImagePickerController.bundle";
    put(picker / "both@2x.png", 8);
    put(main / "both.png", 6);
    put(main / "app.png", 6);
    write(picker / "broken@2x.png", { 'n', 'o' });
    put(main / "broken.png", 6);
    put(picker / "plain.png", 8);
    put(main / "scaled.png", 6);
    put(main / "scaled@3x.png", 9);

    struct Case {
        char const* name;
        // Points and scale of the image found; none when scale is 0.
        double width;
        double scale;
    } const cases[] = {
        { "both", 4, 2 },
        { "app", 6, 1 },
        { "broken", 6, 1 },
        { "plain", 0, 0 },
        { "scaled", 3, 3 },
        { "nowhere", 0, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = media::imageNamedFromMyBundle(c.name);
        if (c.scale == 0) {
            EXPECT_FALSE(image);
            continue;
        }
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), c.scale);
        EXPECT_EQ(image->size().width, c.width);
    }

    // Without a picker bundle the application's images still answer.
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().removeItemAtPath(picker));
    EXPECT_FALSE(media::qnpkImagePickerBundle());
    ASSERT_TRUE(media::imageNamedFromMyBundle("both"));
    EXPECT_EQ(media::imageNamedFromMyBundle("both")->scale(), 1);
}

TEST_F(PickerBundleTest, TheLanguageBundleFollowsTheGivenLanguageElseTheDevicesFirst)
{
    NSBundle::setPreferredLanguages({ "vi-VN", "zh-Hans-CN" });
    EXPECT_EQ(chosenFolder(), "vi.lproj") << "chosen when the configuration is made";

    struct Case {
        std::vector<std::string> device;
        std::optional<std::string> given;
        char const* folder;
    } const cases[] = {
        { { "en" }, std::nullopt, "en.lproj" },
        { { "zh-Hant-HK", "en" }, std::nullopt, "zh-Hant.lproj" },
        { { "vi-VN" }, "", "vi.lproj" },
        { { "en" }, "zh-Hans-CN", "zh-Hans.lproj" },
        { { "en" }, "zh-Hant-TW", "zh-Hant.lproj" },
        { { "zh-Hans" }, "vi-VN", "vi.lproj" },
        { { "zh-Hans" }, "fr", "en.lproj" },
    };
    auto config = QNPKImagePickerConfig::sharedInstance();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.device.front() + " / " + c.given.value_or("nil"));
        NSBundle::setPreferredLanguages(c.device);
        config->setPreferredLanguage(c.given);
        EXPECT_EQ(chosenFolder(), c.folder);
        EXPECT_EQ(config->preferredLanguage(), c.given) << "kept as given";
    }

    // Without a picker bundle there is no folder to choose.
    useOwnMainBundle();
    config->setPreferredLanguage("vi");
    EXPECT_FALSE(config->languageBundle());
}


// "Limit tips" is a key, not English: each of the picker's languages gives it the notice's words,
// the runtime's own table still comes first, and English keys stay their own text.
TEST_F(PickerBundleTest, TheLimitedAccessNoticeHasItsWordsInEachLanguage)
{
    struct Case {
        char const* language;
        char const* starts;
    } const cases[] = {
        { "en", "You let this app see only some of your photos." },
        { "zh-Hans", "你只允许本应用访问部分照片。" },
        { "zh-Hant", "你只允許本應用程式存取部分照片。" },
        { "vi", "Bạn chỉ cho phép xem một số ảnh." },
    };
    auto config = QNPKImagePickerConfig::sharedInstance();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.language);
        config->setPreferredLanguage(c.language);
        EXPECT_TRUE(media::qnpkLocalizedStringForKey("Limit tips").starts_with(c.starts)) << media::qnpkLocalizedStringForKey("Limit tips");
        EXPECT_EQ(media::qnpkLocalizedStringForKey("Done"), "Done");
    }

    NSBundle::setPreferredLanguages({ "en" });
    QNLocalizable::setTable(QNLocalizable::Audience::user, "en", { { "Limit tips", "From the runtime" } });
    EXPECT_EQ(media::qnpkLocalizedStringForKey("Limit tips"), "From the runtime");
    QNLocalizable::reset();

    useOwnMainBundle();
    config->setPreferredLanguage("en");
    EXPECT_EQ(media::qnpkLocalizedStringForKey("Limit tips"), "Limit tips") << "without a picker bundle, the key";
}

}
