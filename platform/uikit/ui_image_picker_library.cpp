/*
 * Shows the library items, set process-wide by setImagePickerLibraryItems, as a table with a bar
 * holding a title and Cancel. It keeps only the kinds the owning picker's media types allow. Each
 * reload reads the current provider under a mutex, calls it outside the lock, and filters the
 * result. A tap on a row passes that item to the picker's finishWithLibraryItem, and Cancel passes
 * to the picker's cancel. The picker is held weakly, so once it is gone a tap does nothing and the
 * filter leaves no rows.
 */
#include "platform/uikit/ui_image_picker_library.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_picker_controller.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_table_view_cell.h"

#include <algorithm>
#include <mutex>

OBJC_DEFINE_CLASS(uikit::UIImagePickerLibraryScreen)

namespace uikit {

namespace {

constexpr char kCellIdentifier[] = "libraryItem";
// Tags let a reused cell find the subviews it built earlier. kNameTag also marks the bar's title,
// which is found inside the bar and not inside any cell.
constexpr int kPictureTag = 1;
constexpr int kNameTag = 2;
constexpr CGFloat kPictureSide = 64;

struct LibrarySource {
    // The mutex guards items, so a provider can be set from any thread while screens read it.
    std::mutex mutex;
    UIImagePickerLibraryItems items;
};

LibrarySource& source()
{
    static LibrarySource shared;
    return shared;
}

}

void setImagePickerLibraryItems(UIImagePickerLibraryItems items)
{
    std::lock_guard lock(source().mutex);
    // Replacing the provider does not refresh screens already on display. They pick it up at their
    // next reload.
    source().items = std::move(items);
}

void UIImagePickerLibraryScreen::defineMethods(objc::ClassBuilder<UIImagePickerLibraryScreen>& b)
{
    b.method("tableView:numberOfRowsInSection:", &UIImagePickerLibraryScreen::tableViewNumberOfRowsInSection);
    b.method("tableView:cellForRowAtIndexPath:", &UIImagePickerLibraryScreen::tableViewCellForRowAtIndexPath);
    b.method("tableView:didSelectRowAtIndexPath:", &UIImagePickerLibraryScreen::tableViewDidSelectRowAtIndexPath);
    b.method("cancelTapped", &UIImagePickerLibraryScreen::cancelTapped);
}

Ref<UIImagePickerLibraryScreen> UIImagePickerLibraryScreen::create(Ref<UIImagePickerController> picker)
{
    auto screen = objc::make<UIImagePickerLibraryScreen>();
    // Only the picker link and the title are set here. The views are built later, in loadView.
    screen->m_picker = picker;
    screen->setTitle("Photos");
    return screen;
}

void UIImagePickerLibraryScreen::loadView()
{
    auto view = objc::make<UIView>(UIScreen::mainScreen()->bounds());
    view->setBackgroundColor(UIColor::whiteColor());
    setView(view);

    m_bar = objc::make<UIView>();
    m_bar->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    auto title = objc::make<UILabel>();
    title->setText("Photos");
    title->setFont(UIFont::boldSystemFontOfSize(17));
    title->setTextAlignment(NSTextAlignmentCenter);
    title->setTag(kNameTag);
    m_bar->addSubview(title);
    m_cancel = UIButton::buttonWithType(UIButtonTypeSystem);
    m_cancel->setTitle("Cancel", UIControlStateNormal);
    m_cancel->setAccessibilityLabel("Cancel");
    m_cancel->addTarget(Ref<NSObject>(this), "cancelTapped", UIControlEventTouchUpInside);
    m_bar->addSubview(m_cancel);
    view->addSubview(m_bar);

    m_table = objc::make<UITableView>(CGRect {}, UITableViewStylePlain);
    m_table->setRowHeight(kRowHeight);
    m_table->registerClassForCellReuseIdentifier(UITableViewCell::staticClass(), kCellIdentifier);
    m_table->setDataSource(Ref<NSObject>(this));
    m_table->setDelegate(Ref<NSObject>(this));
    view->addSubview(m_table);
    // The first reload runs after m_table exists, so that reloadData reaches the table.
    reload();
}

void UIImagePickerLibraryScreen::viewWillAppear(bool)
{
    // Reloading on each appearance picks up a new provider or new media types set since the last
    // load.
    reload();
}

void UIImagePickerLibraryScreen::reload()
{
    UIImagePickerLibraryItems items;
    {
        std::lock_guard lock(source().mutex);
        // The provider is copied under the lock and called after the lock is released, so a
        // provider that sets the items itself does not deadlock.
        items = source().items;
    }
    // An empty provider gives no rows.
    m_items = items ? items() : std::vector<UIImagePickerLibraryItem> {};
    auto picker = m_picker.lock();
    // With no picker the type list is empty, so the filter below removes every item. The picker's
    // default list, image only, hides movies.
    auto const types = picker ? picker->mediaTypes() : std::vector<std::string> {};
    auto const allows = [&](bool movie) { return std::find(types.begin(), types.end(), movie ? kUTTypeMovie : kUTTypeImage) != types.end(); };
    std::erase_if(m_items, [&](UIImagePickerLibraryItem const& item) { return !allows(item.movie); });
    // The check is needed because reload can run before loadView has built the table.
    if (m_table)
        m_table->reloadData();
}

void UIImagePickerLibraryScreen::viewDidLayoutSubviews()
{
    CGRect const bounds = view()->bounds();
    CGFloat const top = view()->safeAreaInsets().top;
    // The bar reaches up under the top safe-area inset, and its content starts below the inset.
    // For example, with a width of 390 and an inset of 47, the title spans x = 80 to 310 and the
    // table starts at y = 47 + kBarHeight.
    m_bar->setFrame({ { 0, 0 }, { bounds.size.width, top + kBarHeight } });
    if (auto title = m_bar->viewWithTag(kNameTag))
        title->setFrame({ { 80, top }, { bounds.size.width - 160, kBarHeight } });
    m_cancel->setFrame({ { bounds.size.width - 88, top }, { 80, kBarHeight } });
    m_table->setFrame({ { 0, top + kBarHeight }, { bounds.size.width, bounds.size.height - top - kBarHeight } });
}

NSInteger UIImagePickerLibraryScreen::tableViewNumberOfRowsInSection(Ref<UITableView>, NSInteger)
{
    return static_cast<NSInteger>(m_items.size());
}

Ref<UITableViewCell> UIImagePickerLibraryScreen::tableViewCellForRowAtIndexPath(Ref<UITableView> table, Ref<NSIndexPath> path)
{
    auto cell = table->dequeueReusableCellWithIdentifierForIndexPath(kCellIdentifier, path);
    // An index out of range returns the dequeued cell unfilled, so a stale index path cannot read
    // past m_items.
    if (!cell || !path || path->row() < 0 || std::size_t(path->row()) >= m_items.size())
        return cell;
    auto picture = ref_cast<UIImageView>(cell->contentView()->viewWithTag(kPictureTag));
    auto name = ref_cast<UILabel>(cell->contentView()->viewWithTag(kNameTag));
    // The subviews are built only the first time a cell is used. A reused cell already has both,
    // found by their tags, and only gets its contents replaced.
    if (!picture) {
        picture = objc::make<UIImageView>();
        picture->setTag(kPictureTag);
        picture->setContentMode(UIViewContentModeScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setFrame({ { 12, (kRowHeight - kPictureSide) / 2 }, { kPictureSide, kPictureSide } });
        cell->contentView()->addSubview(picture);
        name = objc::make<UILabel>();
        name->setTag(kNameTag);
        name->setFont(UIFont::systemFontOfSize(16));
        name->setFrame({ { 12 + kPictureSide + 12, 0 }, { 240, kRowHeight } });
        cell->contentView()->addSubview(name);
    }
    auto const& item = m_items[std::size_t(path->row())];
    // A movie shows no picture of its own here: its name says what it is.
    picture->setImage(item.movie ? nullptr : UIImage::imageWithContentsOfFile(item.file.string()));
    // The grey background fills the empty picture square for a movie. A picture row clears it, so
    // a reused movie cell does not keep the grey.
    picture->setBackgroundColor(item.movie ? UIColor::grayColor() : UIColor::clearColor());
    name->setText(item.name);
    return cell;
}

void UIImagePickerLibraryScreen::tableViewDidSelectRowAtIndexPath(Ref<UITableView>, Ref<NSIndexPath> path)
{
    auto picker = m_picker.lock();
    // The range check covers a tap on an index path that a reload has made stale.
    if (!picker || !path || path->row() < 0 || std::size_t(path->row()) >= m_items.size())
        return;
    picker->finishWithLibraryItem(m_items[std::size_t(path->row())]);
}

void UIImagePickerLibraryScreen::cancelTapped()
{
    // The cancel goes through the picker, which tells its delegate. The screen does not dismiss
    // itself.
    if (auto picker = m_picker.lock())
        picker->cancel();
}

}
