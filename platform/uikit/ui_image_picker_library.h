#pragma once

// The photo-library screen of the platform's image picker (its photo-library and saved-photos
// sources): a title bar with "Cancel" above one row for each item of the phone's library that
// the picker's media types allow, oldest first, its picture and its name. A tap on a row
// finishes the picker with the item: an image as UIImagePickerControllerOriginalImage (its EXIF
// orientation kept as imageOrientation), a movie as UIImagePickerControllerMediaURL of a copy in
// the sandbox's tmp folder, as the phone hands them out.
//
// UIKit knows no photo library: the library stand-in (platform/photos) says what it holds
// through setImagePickerLibraryItems when its classes are registered. Without it the screen
// lists nothing.
//
// Threading: main thread only.

#include "platform/objc/weak.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_table_view.h"
#include "platform/uikit/ui_view_controller.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace uikit {

class UIImagePickerController;

struct UIImagePickerLibraryItem {
    std::filesystem::path file;
    std::string name;
    bool movie { false };
};
using UIImagePickerLibraryItems = std::function<std::vector<UIImagePickerLibraryItem>()>;
void setImagePickerLibraryItems(UIImagePickerLibraryItems items);

class UIImagePickerLibraryScreen : public UIViewController {
    OBJC_CLASS(UIImagePickerLibraryScreen, UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<UIImagePickerLibraryScreen>&);
    static constexpr CGFloat kRowHeight = 72;
    static constexpr CGFloat kBarHeight = 44;

    UIImagePickerLibraryScreen() = default;
    static Ref<UIImagePickerLibraryScreen> create(Ref<UIImagePickerController> picker);

    std::vector<UIImagePickerLibraryItem> const& items() const { return m_items; }
    Ref<UITableView> tableView() const { return m_table; }
    Ref<UIButton> cancelButton() const { return m_cancel; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    NSInteger tableViewNumberOfRowsInSection(Ref<UITableView>, NSInteger);
    Ref<UITableViewCell> tableViewCellForRowAtIndexPath(Ref<UITableView>, Ref<NSIndexPath>);
    void tableViewDidSelectRowAtIndexPath(Ref<UITableView>, Ref<NSIndexPath>);

private:
    void reload();
    void cancelTapped();

    Weak<UIImagePickerController> m_picker;
    std::vector<UIImagePickerLibraryItem> m_items;
    Ref<UITableView> m_table;
    Ref<UIView> m_bar;
    Ref<UIButton> m_cancel;
};

}
