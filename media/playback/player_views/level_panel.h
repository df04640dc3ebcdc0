#pragma once

// What the volume and brightness panels share: a 155-point rounded square placed at the
// screen's centre point, on a translucent bar, with an icon, a title and a level bar of 16
// white cells; it appears at full opacity when its value changes and fades out over 0.8 s.
//
// Threading: main thread only.

#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_view.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace media::level_panel {

inline constexpr CGFloat kSide = 155;
inline constexpr CGFloat kCornerRadius = 10;
inline constexpr CGFloat kBackgroundAlpha = 0.97;
inline constexpr CGRect kIconFrame { { 0, 0 }, { 79, 76 } };
inline constexpr CGFloat kTitleTop = 5;
inline constexpr CGFloat kTitleHeight = 30;
inline constexpr CGFloat kTitleFontSize = 16;
inline constexpr CGFloat kBarInset = 13;
inline constexpr CGFloat kBarTop = 132;
inline constexpr CGFloat kBarHeight = 7;
inline constexpr std::size_t kCellCount = 16;
inline constexpr uikit::NSTimeInterval kFadeDuration = 0.8;

struct Parts {
    Ref<uikit::UIImageView> backImage;
    Ref<uikit::UILabel> title;
    Ref<uikit::UIView> longView;
};

Ref<uikit::UIColor> titleColor();

// Frame, background, icon, title and level bar, added to the panel.
Parts build(uikit::UIView& panel, std::string_view imageName, std::string_view titleKey);
// The 16 cells, left to right, added to the level bar.
std::vector<Ref<uikit::UIImageView>> createCells(uikit::UIView& longView);
// The first `count` cells are visible, the others hidden.
void showCells(std::vector<Ref<uikit::UIImageView>> const& cells, long count);
// The icon's place in the panel.
void centreIcon(uikit::UIImageView& backImage);

// Only from alpha 0: full opacity, then the fade.
void appear(uikit::UIView& panel);
// Only from alpha 1: an animation to alpha 0.
void fadeOut(uikit::UIView& panel);

}
