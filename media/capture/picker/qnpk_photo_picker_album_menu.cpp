// The photo grid's album drop-down: a table of the albums over a dimmed page, opened and closed
// by the title; choosing an album shows it in the same grid.

#include "media/capture/picker/qnpk_album_cell.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_photo_picker_controller.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/queue.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_navigation_bar.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"

namespace media {

using namespace uikit;

// Built once and reused: the controller is both delegate and data source, so the rows come from
// m_albumArr through the table methods below, and cells are dequeued as QNPKAlbumCell.
Ref<UITableView> QNPKPhotoPickerController::popTableView()
{
    VX_CHECK_MAIN_THREAD();
    if (m_popTableView)
        return m_popTableView;
    m_popTableView = objc::make<UITableView>(CGRect {}, UITableViewStylePlain);
    m_popTableView->setBackgroundColor(UIColor::colorWithRed(41 / 255.0, 41 / 255.0, 41 / 255.0, 1));
    m_popTableView->setDelegate(Ref<NSObject>(this));
    m_popTableView->setDataSource(Ref<NSObject>(this));
    m_popTableView->setRowHeight(50);
    // An empty footer view keeps the plain table from drawing separators under the last album row.
    m_popTableView->setTableFooterView(objc::make<UIView>());
    m_popTableView->registerClassForCellReuseIdentifier(QNPKAlbumCell::staticClass(), kAlbumCellIdentifier);
    return m_popTableView;
}

// The half-transparent layer over the whole view while the menu is open; showAlbumTableView makes
// it the superview of the table and the tap area.
Ref<UIView> QNPKPhotoPickerController::blackContainer()
{
    VX_CHECK_MAIN_THREAD();
    if (!m_blackContainer) {
        m_blackContainer = objc::make<UIView>();
        m_blackContainer->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    }
    return m_blackContainer;
}

// A clear view for the strip below the table; a tap on it goes through emptyViewTap to
// clickTitleView, so tapping outside the list closes it as the title does.
Ref<UIView> QNPKPhotoPickerController::emptyContainer()
{
    VX_CHECK_MAIN_THREAD();
    if (!m_emptyContainer) {
        m_emptyContainer = objc::make<UIView>();
        m_emptyContainer->setBackgroundColor(UIColor::clearColor());
        auto tap = objc::make<UITapGestureRecognizer>();
        // The action string must match the "emptyViewTap" entry in defineMethods.
        tap->initWithTarget(Ref<NSObject>(this), "emptyViewTap");
        m_emptyContainer->addGestureRecognizer(tap);
    }
    return m_emptyContainer;
}

void QNPKPhotoPickerController::emptyViewTap()
{
    VX_CHECK_MAIN_THREAD();
    clickTitleView();
}

void QNPKPhotoPickerController::clickTitleView()
{
    VX_CHECK_MAIN_THREAD();
    if (!m_titleView)
        return;
    // Style 1 means open and 0 closed; any other style stays as it is, and the later update then
    // neither shows nor hides the table.
    if (m_titleView->style() == 0)
        m_titleView->setStyle(1);
    else if (m_titleView->style() == 1)
        m_titleView->setStyle(0);
    // The update runs on a later main-queue turn with a weak reference, and reads the style at
    // that time rather than now.
    Weak<QNPKPhotoPickerController> weakSelf(this);
    dispatch::mainQueue().async([weakSelf] {
        if (auto self = weakSelf.lock())
            self->updatePopTableViewByStyle(self->m_titleView->style());
    });
}

void QNPKPhotoPickerController::updatePopTableViewByStyle(long style)
{
    VX_CHECK_MAIN_THREAD();
    // The title shows the shown album's name, or an empty one when no album is set.
    m_titleView->updateTitleView(m_model ? m_model->name() : std::string(), style);
    // The new width is centred again by the bar.
    if (auto nav = navigationController())
        nav->navigationBar()->setNeedsLayout();
    // The panel opens and closes at once, in the next turn of the main loop.
    Weak<QNPKPhotoPickerController> weakSelf(this);
    if (style == 1)
        dispatch::mainQueue().async([weakSelf] {
            if (auto self = weakSelf.lock())
                self->showAlbumTableView();
        });
    else if (style == 0)
        dispatch::mainQueue().async([weakSelf] {
            if (auto self = weakSelf.lock())
                self->hideAlbumTableView();
        });
}

void QNPKPhotoPickerController::showAlbumTableView()
{
    VX_CHECK_MAIN_THREAD();
    CGRect const frame = view()->bounds();
    auto layer = blackContainer();
    auto table = popTableView();
    auto below = emptyContainer();
    layer->setFrame(frame);
    // The table takes the top three quarters and the tap area the last quarter: for a 400 × 800
    // view, a 400 × 600 table at y 0 and a 400 × 200 tap area at y 600.
    table->setFrame({ frame.origin, { frame.size.width, frame.size.height * 3 / 4 } });
    below->setFrame({ { frame.origin.x, frame.origin.y + frame.size.height * 3 / 4 }, { frame.size.width, frame.size.height / 4 } });
    // hideAlbumTableView leaves all three views hidden, zero-sized and transparent, so each is
    // made visible again here.
    for (auto const& each : { layer, Ref<UIView>(table), below }) {
        each->setHidden(false);
        each->setAlpha(1);
    }
    // Reloading before display takes the rows and the checkmark from the current m_albumArr and
    // m_model.
    table->reloadData();
    layer->addSubview(table);
    layer->addSubview(below);
    // The layer goes on last, above the grid; adding it again moves it to the front.
    view()->addSubview(layer);
}

void QNPKPhotoPickerController::hideAlbumTableView()
{
    VX_CHECK_MAIN_THREAD();
    auto layer = blackContainer();
    auto table = popTableView();
    auto below = emptyContainer();
    // The table and the tap area leave the layer before the layer leaves the view; viewDidLoad
    // also calls this, which creates all three views.
    for (auto const& each : { Ref<UIView>(table), below, layer }) {
        each->setFrame(CGRect {});
        each->setHidden(true);
        each->setAlpha(0);
        each->removeFromSuperview();
    }
}

NSInteger QNPKPhotoPickerController::tableViewNumberOfRowsInSection(Ref<UITableView>, NSInteger)
{
    VX_CHECK_MAIN_THREAD();
    // The section index is ignored: each section gets one row per album.
    return static_cast<NSInteger>(m_albumArr.size());
}

Ref<UITableViewCell> QNPKPhotoPickerController::tableViewCellForRowAtIndexPath(Ref<UITableView> table, Ref<NSIndexPath> path)
{
    VX_CHECK_MAIN_THREAD();
    auto cell = ref_cast<QNPKAlbumCell>(table->dequeueReusableCellWithIdentifierForIndexPath(kAlbumCellIdentifier, path));
    auto const row = static_cast<std::size_t>(path->row());
    // A row past the albums, or a cell that is not a QNPKAlbumCell, is returned unconfigured.
    if (!cell || row >= m_albumArr.size())
        return cell;
    // The hooks and the count button's colour come from the owning picker; without one the cell
    // keeps its own.
    if (auto nav = picker()) {
        cell->albumCellDidLayoutSubviewsBlock = nav->albumCellDidLayoutSubviewsBlock;
        cell->albumCellDidSetModelBlock = nav->albumCellDidSetModelBlock;
        cell->selectedCountButton()->setBackgroundColor(nav->iconThemeColor());
    }
    auto const& album = m_albumArr[row];
    cell->setModel(album);
    // Albums are matched by name, so any album whose name equals the shown one gets the checkmark.
    bool const shown = m_model && album->name() == m_model->name();
    cell->setAccessoryType(shown ? UITableViewCellAccessoryCheckmark : UITableViewCellAccessoryNone);
    return cell;
}

void QNPKPhotoPickerController::tableViewDidSelectRowAtIndexPath(Ref<UITableView> table, Ref<NSIndexPath> path)
{
    VX_CHECK_MAIN_THREAD();
    table->deselectRowAtIndexPath(path, true);
    auto const row = static_cast<std::size_t>(path->row());
    if (row >= m_albumArr.size())
        return;
    // The chosen album's items replace the grid's, selection flags are copied from the picker, and
    // clickTitleView then closes the menu, since the title is in style 1 while it is open.
    m_model = m_albumArr[row];
    setModelsFromArray(m_model->models());
    checkSelectedModels();
    clickTitleView();
    Weak<QNPKPhotoPickerController> weakSelf(this);
    dispatch::mainQueue().async([weakSelf] {
        auto self = weakSelf.lock();
        if (!self || !self->m_collectionView)
            return;
        self->m_collectionView->reloadData();
        // Setting the flag makes scrollCollectionViewToBottom scroll the new album instead of only
        // showing the grid.
        self->m_shouldScrollToBottom = true;
        self->scrollCollectionViewToBottom();
    });
}

}
