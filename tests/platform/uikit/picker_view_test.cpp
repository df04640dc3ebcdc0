/*
 * Tests the picker view against WheelData, an NSObject subclass whose members are registered under
 * the picker's data-source and delegate selectors so the picker reaches them by dynamic dispatch.
 * WheelData serves row titles from its columns vector and remembers every view offered for reuse.
 * It also remembers the (row, column) pairs of selections the picker reports. The fixture makes
 * one WheelData both the data source and the delegate of a 300 x 216 picker. The tests check
 * counts, selection bounds, view reuse on reload and the rendered selection band.
 */
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_picker_view.h"
#include "tests/platform/uikit/uikit_fixture.h"
#include "tests/support/pixel_probes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uikit;

namespace uikittest {

// Columns of row titles; views are labels, and every view offered for reuse is remembered.
class WheelData : public NSObject {
    OBJC_CLASS(WheelData, NSObject)
public:
    // Maps each picker selector to a member; only these five selectors are answered.
    static void defineMethods(objc::ClassBuilder<WheelData>& b)
    {
        b.method("numberOfComponentsInPickerView:", &WheelData::components);
        b.method("pickerView:numberOfRowsInComponent:", &WheelData::rows);
        b.method("pickerView:viewForRow:forComponent:reusingView:", &WheelData::view);
        b.method("pickerView:rowHeightForComponent:", &WheelData::height);
        b.method("pickerView:didSelectRow:inComponent:", &WheelData::selected);
    }
    NSInteger components(Ref<NSObject>) { return static_cast<NSInteger>(columns.size()); }
    NSInteger rows(Ref<NSObject>, NSInteger column) { return static_cast<NSInteger>(columns[static_cast<std::size_t>(column)].size()); }
    Ref<UIView> view(Ref<NSObject>, NSInteger row, NSInteger column, Ref<UIView> reusing)
    {
        // ref_cast gives null when reusing is null or is not a label, and in either case a new
        // label is made below.
        auto label = objc::ref_cast<UILabel>(reusing);
        // Records every non-null view offered, label or not, so a test can see that reuse was
        // attempted.
        if (reusing)
            offered.push_back(reusing);
        if (!label)
            label = objc::make<UILabel>();
        label->setText(columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]);
        return label;
    }
    // Every column's rows are 44 points high, which the expected row size and band height below
    // rely on.
    CGFloat height(Ref<NSObject>, NSInteger) { return 44; }
    // Records the delegate callback's row and column in the order they arrive.
    void selected(Ref<NSObject>, NSInteger row, NSInteger column) { selections.push_back({ row, column }); }

    std::vector<std::vector<std::string>> columns;
    std::vector<Ref<UIView>> offered;
    std::vector<std::pair<NSInteger, NSInteger>> selections;
};

}

OBJC_DEFINE_CLASS(uikittest::WheelData)

namespace {

using uikittest::WheelData;

class PickerViewTest : public uikittest::UIKitFixture {
protected:
    PickerViewTest()
    {
        // Two columns, one with 2 rows and one with 3, fixed before the picker first asks for
        // them.
        data->columns = { { "a", "b" }, { "x", "y", "z" } };
        picker->setDataSource(data);
        picker->setDelegate(data);
    }

    std::string shown(NSInteger row, NSInteger column)
    {
        // The picker may hand back no view, which reads as "(none)".
        auto label = objc::ref_cast<UILabel>(picker->viewForRow(row, column));
        return label ? label->text() : "(none)";
    }

    Ref<WheelData> data = objc::make<WheelData>();
    Ref<UIPickerView> picker = objc::make<UIPickerView>(CGRect { { 0, 0 }, { 300, 216 } });
};

TEST_F(PickerViewTest, ColumnsRowsAndSelectionComeFromTheDataSource)
{
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 3);
    // The width of 150 matches the 300-point picker split evenly across 2 columns; the height
    // comes from the delegate.
    EXPECT_EQ(picker->rowSizeForComponent(0), (CGSize { 150, 44 }));
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    picker->selectRow(2, 1, false);
    // Row 3 is past the last row (2) of column 1 and row -1 is negative, so neither call changes a
    // selection.
    picker->selectRow(3, 1, false);
    picker->selectRow(-1, 0, false);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2) << "rows out of range are not selected";
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    // Column 2 does not exist, so the picker answers -1.
    EXPECT_EQ(picker->selectedRowInComponent(2), -1);
    EXPECT_EQ(shown(2, 1), "z");
    EXPECT_TRUE(data->selections.empty()) << "selecting from code is not a turn of the wheel";

    // spin stands for the user turning the wheel, so it reports to the delegate; row 5 of column 0
    // is out of range, so it returns false and adds no callback.
    EXPECT_TRUE(picker->spin(1, 0));
    EXPECT_FALSE(picker->spin(5, 0));
    EXPECT_EQ(data->selections, (std::vector<std::pair<NSInteger, NSInteger>> { { 1, 0 } }));
}

TEST_F(PickerViewTest, AReloadOffersTheShownViewsForReuse)
{
    auto before = picker->viewForRow(0, 0);
    ASSERT_TRUE(before);
    // The new data has one column, and the reload hands the earlier view back to the data source
    // as the reusing argument.
    data->columns = { { "c", "d" } };
    picker->reloadAllComponents();
    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_NE(std::find(data->offered.begin(), data->offered.end(), before), data->offered.end());
    EXPECT_EQ(shown(0, 0), "c");
    EXPECT_EQ(shown(1, 0), "d");

    // One column with no rows: nothing can be selected and there is no view for row 0.
    data->columns = { {} };
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
    EXPECT_EQ(picker->viewForRow(0, 0), nullptr);
}

TEST_F(PickerViewTest, TheSelectedRowsLieOnABandAcrossTheWheel)
{
    picker->setBackgroundColor(UIColor::whiteColor());
    // White under the light style's system fill.
    constexpr std::uint32_t band = 0xE4E4E6FF;
    // Scale 1 makes pixel coordinates equal to points in the 300 x 216 picker.
    auto image = renderViewToImage(picker.get(), 1);
    ASSERT_TRUE(image);
    // The band spans 86 to 130 around the middle (108); the rows' texts start at the left.
    EXPECT_TRUE(testsupport::isColour(image->pixelAt(12, 127), band)) << std::hex << image->pixelAt(12, 127);
    // x 280 lies in the second column, so the band spans both columns.
    EXPECT_TRUE(testsupport::isColour(image->pixelAt(280, 127), band));
    EXPECT_TRUE(testsupport::isColour(image->pixelAt(12, 84), 0xFFFFFFFF)) << "above the band";
    EXPECT_TRUE(testsupport::isColour(image->pixelAt(4, 127), 0xFFFFFFFF)) << "inset from the sides";
    // Counts dark pixels in the first column's part of the band, where row "a" is selected.
    EXPECT_GT(testsupport::pixelsIn(*image, { 0, 86, 150, 130 }, testsupport::isDarkInk), 10) << "the selected row's text on it";

    // With no columns the reload leaves the picker nothing to draw a band for.
    data->columns = {};
    picker->reloadAllComponents();
    image = renderViewToImage(picker.get(), 1);
    EXPECT_TRUE(testsupport::isColour(image->pixelAt(12, 127), 0xFFFFFFFF)) << "no band without columns";
}

}
