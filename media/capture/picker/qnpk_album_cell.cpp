/*
 * A table row for one album, with its subviews made on first use and held weakly while the content
 * view keeps them alive. setModel fills the title with name and count, clears the poster and asks
 * the image manager for the cover asynchronously, keeping the request number so only the latest
 * answer is shown. layoutSubviews places the poster, title and hairline each time. Both steps end
 * by calling an optional hook with the poster and title so callers can restyle them.
 */
#include "media/capture/picker/qnpk_album_cell.h"

#include "media/capture/common/qnpk_image_manager.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ns_attributed_string.h"
#include "platform/uikit/ns_string_drawing.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_screen.h"
#include "media/capture/picker/picker_colors.h"

#include <cmath>

namespace media {

OBJC_DEFINE_CLASS(QNPKAlbumCell)

using namespace uikit;

namespace {


// If the weak slot still resolves, the same view comes back; otherwise a new one is set up, added
// to parent (which holds it) and remembered weakly, so repeated calls never stack duplicates.
template<class View>
Ref<View> madeInAlbumCell(Weak<View>& slot, UIView& parent, std::function<void(View&)> const& setUp)
{
    if (auto view = slot.lock())
        return view;
    auto view = objc::make<View>();
    setUp(*view);
    parent.addSubview(view);
    slot = view;
    return view;
}

}

void QNPKAlbumCell::defineMethods(objc::ClassBuilder<QNPKAlbumCell>& b)
{
    b.method("initWithStyle:reuseIdentifier:", &QNPKAlbumCell::initWithStyleReuseIdentifier);
    b.property("model", &QNPKAlbumCell::model, &QNPKAlbumCell::setModel);
    b.method("posterImageView", &QNPKAlbumCell::posterImageView);
    b.method("titleLabel", &QNPKAlbumCell::titleLabel);
    b.method("bottomView", &QNPKAlbumCell::bottomView);
    b.method("selectedCountButton", &QNPKAlbumCell::selectedCountButton);
}

Ref<UITableViewCell> QNPKAlbumCell::initWithStyleReuseIdentifier(NSInteger style, std::string reuseIdentifier)
{
    UITableViewCell::initWithStyleReuseIdentifier(style, std::move(reuseIdentifier));
    setBackgroundColor(pkColor(41, 41, 41));
    contentView()->setBackgroundColor(pkColor(41, 41, 41));
    CGRect f = frame();
    // The frame is widened to the screen before the table first lays the cell out.
    f.size.width = UIScreen::mainScreen()->bounds().size.width;
    setFrame(f);
    setTintColor(pkColor(7, 175, 86));
    setAccessoryType(UITableViewCellAccessoryNone);
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    return Ref<UITableViewCell>(this);
}

Ref<UIImageView> QNPKAlbumCell::posterImageView()
{
    VX_CHECK_MAIN_THREAD();
    return madeInAlbumCell<UIImageView>(m_posterImageView, *contentView(), [](UIImageView& view) {
        view.setContentMode(UIViewContentModeScaleAspectFill);
        view.setClipsToBounds(true);
    });
}

Ref<UILabel> QNPKAlbumCell::titleLabel()
{
    VX_CHECK_MAIN_THREAD();
    return madeInAlbumCell<UILabel>(m_titleLabel, *contentView(), [](UILabel& label) {
        label.setFont(UIFont::boldSystemFontOfSize(17));
        label.setTextColor(UIColor::blackColor());
        label.setTextAlignment(NSTextAlignmentLeft);
    });
}

Ref<UIView> QNPKAlbumCell::bottomView()
{
    VX_CHECK_MAIN_THREAD();
    return madeInAlbumCell<UIView>(m_bottomView, *contentView(), [](UIView& view) { view.setBackgroundColor(UIColor::grayColor()); });
}

Ref<UIButton> QNPKAlbumCell::selectedCountButton()
{
    VX_CHECK_MAIN_THREAD();
    return madeInAlbumCell<UIButton>(m_selectedCountButton, *contentView(), [](UIButton& button) { button.setHidden(true); });
}

void QNPKAlbumCell::setModel(Ref<QNPKAlbumModel> model)
{
    VX_CHECK_MAIN_THREAD();
    m_model = std::move(model);
    // A null model leaves the title and poster showing whatever they held before.
    if (!m_model)
        return;
    auto font = UIFont::systemFontOfSize(16);
    auto title = objc::make<NSMutableAttributedString>(m_model->name(),
        foundation::NSDictionary::create({ { NSFontAttributeName, font }, { NSForegroundColorAttributeName, pkColor(217, 217, 217) } }).get());
    title->appendAttributedString(objc::make<NSAttributedString>("  (" + std::to_string(m_model->count()) + ")",
        foundation::NSDictionary::create({ { NSFontAttributeName, font }, { NSForegroundColorAttributeName, UIColor::lightGrayColor() } })
            .get()));
    titleLabel()->setAttributedText(title);
    // Called only to create the hidden count button in the content view.
    selectedCountButton();

    // The old cover is cleared first, so a reused row does not show the previous album while the
    // new cover loads.
    posterImageView()->setImage(nullptr);
    Weak<QNPKAlbumCell> weakSelf(this);
    // Shared with the completion so it can see the request number assigned after the call returns.
    // If the completion runs before the call returns, *asked is still 0 and the image is shown.
    auto const asked = std::make_shared<std::int32_t>(0);
    *asked = QNPKImageManager::manager()->getPostImageWithAlbumModel(m_model, [weakSelf, asked](Ref<UIImage> image) {
        auto self = weakSelf.lock();
        // A later setModel changes m_coverRequest, so an earlier album's late cover fails this
        // test and is dropped.
        if (self && (*asked == 0 || self->m_coverRequest == *asked))
            self->posterImageView()->setImage(image);
    });
    m_coverRequest = *asked;
    if (albumCellDidSetModelBlock)
        albumCellDidSetModelBlock(Ref<QNPKAlbumCell>(this), posterImageView(), titleLabel());
}

void QNPKAlbumCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    CGFloat const width = bounds().size.width;
    CGFloat const height = bounds().size.height;
    auto title = titleLabel();
    // The title's line height is the ceiling of the font's "Ag" box, say 20.3 rounded up to 21,
    // and the label is centred on it vertically.
    CGFloat const line = std::ceil(boundingSizeOfString("Ag", {},
        foundation::NSDictionary::create({ { NSFontAttributeName, title->font() } }).get()).height);
    // The title starts 10 points past the 50-point poster and leaves 70 points free on the right.
    title->setFrame({ { 60, (height - line) / 2 }, { width - 130, line } });
    posterImageView()->setFrame({ { 0, 0 }, { 50, 50 } });
    // A half-point hairline along the bottom edge, the full width of the cell.
    bottomView()->setFrame({ { 0, height - 0.5 }, { width, 0.5 } });
    if (albumCellDidLayoutSubviewsBlock)
        albumCellDidLayoutSubviewsBlock(Ref<QNPKAlbumCell>(this), posterImageView(), title);
}

}
