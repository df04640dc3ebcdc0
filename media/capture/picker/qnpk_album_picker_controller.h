#pragma once

// The picker's root screen: a table of the library's albums (one QNPKAlbumCell each, 70 points
// tall) from which the user opens an album's grid (qnpk_photo_picker_controller.h). Mostly it
// lies under the grid; it is what shows while photo access is undetermined or denied, and it
// reloads its albums each time it appears.
//
// Loading: without full access nothing is asked. The first time, the HUD shows while the albums
// are listed without their items; that answer makes the table and asks again with the items;
// later appearances ask once, with the items. The queries run on a global queue; every answer
// replaces the rows on the main queue, the last one winning; each album recounts its selected
// items from the picker's selection.
//
// Threading: main thread only, but for the queries.

#include "media/capture/common/qnpk_album_model.h"
#include "platform/uikit/ui_table_view.h"
#include "platform/uikit/ui_view_controller.h"

#include <vector>

namespace media {

class QNPKImagePickerController;

class QNPKAlbumPickerController : public uikit::UIViewController {
    OBJC_CLASS(QNPKAlbumPickerController, uikit::UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<QNPKAlbumPickerController>&);
    QNPKAlbumPickerController() = default;

    bool isFirstAppear() const { return m_isFirstAppear; }
    void setIsFirstAppear(bool first) { m_isFirstAppear = first; }
    long columnNumber() const { return m_columnNumber; }
    void setColumnNumber(long columns) { m_columnNumber = columns; }
    std::vector<Ref<QNPKAlbumModel>> const& albumArr() const { return m_albumArr; }
    Ref<uikit::UITableView> tableView() const { return m_tableView; }

    void configTableView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The table's data source and delegate.
    uikit::NSInteger tableViewNumberOfRowsInSection(Ref<uikit::UITableView>, uikit::NSInteger section);
    Ref<uikit::UITableViewCell> tableViewCellForRowAtIndexPath(Ref<uikit::UITableView> table, Ref<uikit::NSIndexPath> path);
    void tableViewDidSelectRowAtIndexPath(Ref<uikit::UITableView> table, Ref<uikit::NSIndexPath> path);

private:
    Ref<QNPKImagePickerController> picker() const;
    void albumsArrived(Ref<foundation::NSArray> albums);

    Ref<uikit::UITableView> m_tableView;
    bool m_isFirstAppear { false };
    long m_columnNumber { 0 };
    std::vector<Ref<QNPKAlbumModel>> m_albumArr;
};

}
