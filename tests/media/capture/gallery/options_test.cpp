// The gallery pick's options as scripts give them: one table of option dictionaries against
// every field of the record they parse into, and the popover anchor of the base record.

#include "media/capture/common/tg_gallery_option.h"

#include "platform/foundation/json.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

using foundation::Value;

Value json(std::string const& text)
{
    auto parsed = foundation::parseJson(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : Value();
}

Value optionalText(std::optional<std::string> const& text) { return text ? Value(*text) : Value(); }

Value rectOf(CGRect rect)
{
    return Value::array({ rect.origin.x, rect.origin.y, rect.size.width, rect.size.height });
}

// Every field, under its own name.
Value fieldsOf(TGGalleryOption const& o)
{
    Value selected;
    if (o.selected()) {
        selected = Value::Array {};
        for (auto const& path : *o.selected())
            selected.append(path);
    }
    return Value::dictionary({
        { "savePath", optionalText(o.savePath()) },
        { "rect", rectOf(o.rect()) },
        { "rectValid", o.rectValid() },
        { "callbackId", optionalText(o.callbackId()) },
        { "animation", o.animation() },
        { "cropWidth", o.cropWidth() },
        { "cropHeight", o.cropHeight() },
        { "quality", o.quality() },
        { "resize", o.resize() },
        { "saveToAlbum", o.saveToAlbum() },
        { "crop", o.crop() },
        { "videoCompress", o.videoCompress() },
        { "compressMode", static_cast<std::int64_t>(o.compressMode()) },
        { "filters", static_cast<std::int64_t>(o.filters()) },
        { "multiple", o.multiple() },
        { "maximum", o.maximum() },
        { "onmaxedCBId", optionalText(o.onmaxedCBId()) },
        { "selected", selected },
        { "permissionAlert", o.permissionAlert() },
        { "confirmText", optionalText(o.confirmText()) },
        { "editable", o.editable() },
    });
}

constexpr CGRect kStaff { { 0, 0 }, { 400, 800 } };

struct OptionCase {
    char const* options;
    // The fields that differ from those of an empty dictionary's record.
    char const* changed;
};

TEST(GalleryOptionTest, OptionsGiveTheirFields)
{
    OptionCase const cases[] = {
        { "{}", "{}" },
        // Not a dictionary: the record as made, the save path and the maximum unset.
        { "null", R"({"savePath": null, "maximum": 0})" },
        { R"(["filename", "_doc/a.jpg"])", R"({"savePath": null, "maximum": 0})" },
        { R"("multiple")", R"({"savePath": null, "maximum": 0})" },
        // The save path.
        { R"({"filename": "_doc/a.jpg"})", R"({"savePath": "_doc/a.jpg"})" },
        { R"({"filename": ""})", "{}" },
        { R"({"filename": 12})", "{}" },
        // Crops: the quality's default, truncation, the switches only when given.
        { R"({"crop": {"width": 300, "height": 200}})",
            R"({"cropWidth": 300, "cropHeight": 200, "crop": {"width": 300, "height": 200}})" },
        { R"({"crop": {"quality": 0.7}})", R"({"quality": 0, "crop": {"quality": 0.7}})" },
        { R"({"crop": {"width": "300", "height": "200px", "quality": 75.9, "resize": false, "saveToAlbum": "true"}})",
            R"({"cropWidth": 300, "cropHeight": 200, "quality": 75, "resize": false, "saveToAlbum": true,
                "crop": {"width": "300", "height": "200px", "quality": 75.9, "resize": false, "saveToAlbum": "true"}})" },
        { R"({"crop": {"quality": 0, "resize": null}})", R"({"crop": {"quality": 0, "resize": null}})" },
        { R"({"crop": "300x200"})", "{}" },
        // Numbers past the 32-bit fields are held to their range.
        { R"({"crop": {"width": 1e12, "height": -1e12, "quality": 1e300}})",
            R"({"cropWidth": 2147483647, "cropHeight": -2147483648, "quality": 2147483647,
                "crop": {"width": 1e12, "height": -1e12, "quality": 1e300}})" },
        { R"({"crop": {"width": "99999999999", "quality": "-1e20"}})",
            R"({"cropWidth": 2147483647, "quality": -2147483648, "crop": {"width": "99999999999", "quality": "-1e20"}})" },
        // Switches.
        { R"({"permissionAlert": "yes", "editable": false, "videoCompress": "1"})",
            R"({"permissionAlert": true, "editable": false, "videoCompress": true})" },
        { R"({"editable": null, "videoCompress": null})", "{}" },
        { R"({"confirmText": "Send"})", R"({"confirmText": "Send"})" },
        { R"({"confirmText": 5})", "{}" },
        { R"({"animation": "false"})", R"({"animation": false})" },
        { R"({"animation": 0})", R"({"animation": false})" },
        { R"({"animation": [false]})", "{}" },
        // Only a true number makes a pick multiple.
        { R"({"multiple": true})", R"({"multiple": true})" },
        { R"({"multiple": 2})", R"({"multiple": true})" },
        { R"({"multiple": "true"})", "{}" },
        { R"({"multiple": false})", "{}" },
        // A multiple pick writes into the folder of a file path.
        { R"({"multiple": true, "filename": "_doc/picks/a.jpg"})", R"({"multiple": true, "savePath": "_doc/picks/"})" },
        { R"({"multiple": true, "filename": "_doc/picks/"})", R"({"multiple": true, "savePath": "_doc/picks/"})" },
        { R"({"filename": "_doc/picks/a.jpg"})", R"({"savePath": "_doc/picks/a.jpg"})" },
        // Size types.
        { R"({"sizeType": ["original"]})", R"({"compressMode": 1})" },
        { R"({"sizeType": ["compressed", 3]})", R"({"compressMode": 0})" },
        { R"({"sizeType": ["original", "compressed"]})", "{}" },
        { R"({"sizeType": []})", "{}" },
        { R"({"sizeType": "original"})", "{}" },
        // The maximum: any number, unbounded, saturated to its 64 bits.
        { R"({"maximum": -1})", R"({"maximum": -1})" },
        { R"({"maximum": 3.9})", R"({"maximum": 3})" },
        { R"({"maximum": 1e30})", R"({"maximum": 9223372036854775807})" },
        { R"({"maximum": "5"})", "{}" },
        // Earlier picks: strings only.
        { R"({"selected": ["_doc/a.jpg", 3, null, "_doc/b.png"]})", R"({"selected": ["_doc/a.jpg", "_doc/b.png"]})" },
        { R"({"selected": "_doc/a.jpg"})", "{}" },
        // Filters, in any case.
        { R"({"filter": "NONE"})", R"({"filters": 0})" },
        { R"({"filter": "Video"})", R"({"filters": 2})" },
        { R"({"filter": "image"})", "{}" },
        { R"({"filter": 2})", "{}" },
        // The anchor is never taken: the record does not mark it usable.
        { R"({"left": 10, "top": "50%", "width": 100, "height": 200})", "{}" },
    };
    Value const defaults = fieldsOf(*TGGalleryOption::optionWithJSON(Value::Dictionary {}, kStaff));
    for (auto const& c : cases) {
        Value expected = defaults;
        Value const changed = json(c.changed);
        for (auto const& [key, value] : changed.asDictionary())
            expected.set(key, value);
        auto const option = TGGalleryOption::optionWithJSON(json(c.options), kStaff);
        EXPECT_EQ(foundation::writeJson(fieldsOf(*option)), foundation::writeJson(expected)) << c.options;
    }
}

TEST(GalleryOptionTest, AnEmptyDictionaryGivesThePicksDefaults)
{
    auto const option = TGGalleryOption::optionWithJSON(Value::Dictionary {}, kStaff);
    EXPECT_EQ(foundation::writeJson(fieldsOf(*option)), foundation::writeJson(json(R"({
        "savePath": "_doc/gallery_temp/", "rect": [0.0, 0.0, 0.0, 0.0], "rectValid": false, "callbackId": null,
        "animation": true, "cropWidth": 0, "cropHeight": 0, "quality": 80, "resize": true, "saveToAlbum": false,
        "crop": null, "videoCompress": false, "compressMode": 2, "filters": 1, "multiple": false, "maximum": 9,
        "onmaxedCBId": null, "selected": null, "permissionAlert": false, "confirmText": null, "editable": true})")));
    EXPECT_FALSE(option->isCropMode());
}

TEST(GalleryOptionTest, CropModeNeedsACropOfAtLeastOnePoint)
{
    struct {
        char const* options;
        bool cropMode;
    } const cases[] = {
        { R"({"crop": {"width": 1, "height": 1}})", true },
        { R"({"crop": {"width": 300, "height": 0}})", false },
        { R"({"crop": {"width": -5, "height": 200}})", false },
        { R"({"crop": {}})", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(TGGalleryOption::optionWithJSON(json(c.options), kStaff)->isCropMode(), c.cropMode) << c.options;
}

// The base record takes the anchor when a caller marked it usable before parsing: numbers as
// their 32-bit values, measurements against the staff's width or height.
TEST(BaseOptionTest, AMarkedAnchorIsMeasuredAgainstTheStaff)
{
    CGRect const earlier { { 1, 2 }, { 3, 4 } };
    struct {
        char const* options;
        bool valid;
        CGRect rect;
    } const cases[] = {
        { R"({"left": 10.7, "top": "50%", "width": "100px", "height": "25%"})", true, { { 10, 400 }, { 100, 200 } } },
        { R"({"left": -3e10, "height": 3e10})", true, { { INT32_MIN, 0 }, { 0, INT32_MAX } } },
        { R"({"top": true, "width": [5], "height": null})", true, { { 0, 1 }, { 0, 0 } } },
        { "{}", true, {} },
        // A text that is no measurement clears the mark; the anchor stays as it was.
        { R"({"left": 10, "width": "abc"})", false, earlier },
        { R"({"top": ""})", false, earlier },
        // Not a dictionary: the zero rectangle.
        { "[]", true, {} },
    };
    for (auto const& c : cases) {
        auto const option = objc::make<TGBaseOption>();
        option->setRect(earlier);
        option->setRectValid(true);
        option->parse(json(c.options), kStaff);
        EXPECT_EQ(option->rectValid(), c.valid) << c.options;
        EXPECT_EQ(foundation::writeJson(rectOf(option->rect())), foundation::writeJson(rectOf(c.rect))) << c.options;
        EXPECT_EQ(option->savePath(), std::optional<std::string>(TGBaseOption::kDefaultSavePath)) << c.options;
    }
}

}
