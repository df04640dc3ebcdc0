/*
 * Holds the layout and behaviour shared by the brightness and volume panels. build sizes the panel
 * and adds a translucent toolbar background, the icon, the localized title and the bar. It returns
 * the parts the panel keeps. createCells fills the bar with equal cells, and showCells lights a
 * leading run of them. appear and fadeOut show the panel and fade it back out, each acting only
 * from its own starting alpha.
 */
#include "media/playback/player_views/level_panel.h"

#include "media/playback/player_views/h5_video_image.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_toolbar.h"
#include "runtime/localization/qn_localizable.h"

using namespace uikit;

namespace media::level_panel {

namespace {

constexpr CGFloat kCellGap = 1;
constexpr CGFloat kCellTop = 1;
constexpr CGFloat kCellHeight = 5;
// Room of the bar not taken by the cells: the gaps and the bar's ends.
constexpr CGFloat kCellSpareWidth = 17;

}

// The same colour serves the title text and the bar behind the cells.
Ref<UIColor> titleColor() { return UIColor::colorWithRed(0.25, 0.22, 0.21, 1); }

Parts build(UIView& panel, std::string_view imageName, std::string_view titleKey)
{
    CGRect const screen = UIScreen::mainScreen()->bounds();
    // The frame's origin, not its centre, is placed at the middle of the main screen's bounds.
    panel.setFrame({ { screen.size.width / 2, screen.size.height / 2 }, { kSide, kSide } });
    panel.layer()->setCornerRadius(kCornerRadius);
    panel.setClipsToBounds(true);

    auto toolbar = objc::make<UIToolbar>(panel.bounds());
    toolbar->setAlpha(kBackgroundAlpha);
    panel.addSubview(toolbar);

    Parts parts;
    parts.backImage = objc::make<UIImageView>();
    parts.backImage->setFrame(kIconFrame);
    // The icon is looked up under the same name in the video bundle and in the main bundle.
    parts.backImage->setImage(h5VideoImage(imageName, imageName));
    panel.addSubview(parts.backImage);

    CGFloat const width = panel.bounds().size.width;
    parts.title = objc::make<UILabel>(CGRect { { 0, kTitleTop }, { width, kTitleHeight } });
    parts.title->setFont(UIFont::boldSystemFontOfSize(kTitleFontSize));
    parts.title->setTextColor(titleColor());
    parts.title->setTextAlignment(NSTextAlignmentCenter);
    // The title is looked up by key in the user's language.
    parts.title->setText(QNLocalizable::userLocalizedStringForKey(titleKey));
    panel.addSubview(parts.title);

    parts.longView = objc::make<UIView>(CGRect { { kBarInset, kBarTop }, { width - 2 * kBarInset, kBarHeight } });
    parts.longView->setBackgroundColor(titleColor());
    panel.addSubview(parts.longView);
    return parts;
}

std::vector<Ref<UIImageView>> createCells(UIView& longView)
{
    // Cell width is the bar's width less the spare room, shared equally among the cells.
    CGFloat const w = (longView.bounds().size.width - kCellSpareWidth) / kCellCount;
    std::vector<Ref<UIImageView>> cells;
    for (std::size_t i = 0; i < kCellCount; ++i) {
        auto cell = objc::make<UIImageView>();
        // Cell i starts at i x (w + 1) + 1, so a 1-point gap comes before each cell: cell 0 at x
        // 1, cell 1 at x w + 2.
        cell->setFrame({ { CGFloat(i) * (w + kCellGap) + kCellGap, kCellTop }, { w, kCellHeight } });
        cell->setBackgroundColor(UIColor::whiteColor());
        longView.addSubview(cell);
        cells.push_back(std::move(cell));
    }
    return cells;
}

void showCells(std::vector<Ref<UIImageView>> const& cells, long count)
{
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i]->setHidden(long(i) >= count);
}

void centreIcon(UIImageView& backImage) { backImage.setCenter({ kSide / 2, kSide / 2 }); }

void appear(UIView& panel)
{
    // Only a fully transparent panel is brought up, so repeated changes do not restart the panel
    // while it is showing.
    if (panel.alpha() != 0)
        return;
    panel.setAlpha(1);
    fadeOut(panel);
}

void fadeOut(UIView& panel)
{
    // Only a fully opaque panel starts a fade.
    if (panel.alpha() != 1)
        return;
    // The closure holds its own reference, keeping the panel alive until the animation block has
    // run.
    Ref<UIView> fading(&panel);
    UIView::animateWithDuration(kFadeDuration, [fading] { fading->setAlpha(0); });
}

}
