/*
 * Implements a button that keeps per-state maps of images, titles and title colours. Each setter
 * updates its map and calls showState, which pushes the current values into a lazily made image
 * view and title label and asks for layout and display. layoutSubviews places the image and then
 * the title side by side, aligned by the content alignment within each one's inset area. The state
 * setters call the base control first, so showState sees the new state.
 */
#include "platform/uikit/ui_button.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_font.h"

#include <algorithm>

namespace uikit {

OBJC_DEFINE_CLASS(UIButton)

namespace {

// Point size of the system font given to the title label when titleLabel creates it.
constexpr CGFloat kTitleFontSize = 15;

// Exact state first, then the normal state, then a default value: an empty string or null. For
// example, with only a normal title "Go", asking for the selected state gives "Go". A combined
// state is looked up as its own key and is not split into parts.
template<class Value>
Value forState(std::map<NSUInteger, Value> const& values, NSUInteger state)
{
    if (auto it = values.find(state); it != values.end())
        return it->second;
    if (auto it = values.find(UIControlStateNormal); it != values.end())
        return it->second;
    return {};
}

// Nothing is clamped, so insets larger than the rectangle give a negative width or height.
CGRect insetRect(CGRect rect, UIEdgeInsets insets)
{
    return { { rect.origin.x + insets.left, rect.origin.y + insets.top },
        { rect.size.width - insets.left - insets.right, rect.size.height - insets.top - insets.bottom } };
}

}

void UIButton::defineMethods(objc::ClassBuilder<UIButton>& b)
{
    b.classMethod("buttonWithType:", &UIButton::buttonWithType);
    b.method("buttonType", &UIButton::buttonType);
    b.method("setImage:forState:", &UIButton::setImage);
    b.method("imageForState:", &UIButton::imageForState);
    b.method("currentImage", &UIButton::currentImage);
    b.property("tintColor", &UIButton::tintColor, &UIButton::setTintColor);
    b.method("setTitle:forState:", &UIButton::setTitle);
    b.method("titleForState:", &UIButton::titleForState);
    b.method("currentTitle", &UIButton::currentTitle);
    b.method("setTitleColor:forState:", &UIButton::setTitleColor);
    b.method("titleColorForState:", &UIButton::titleColorForState);
    b.method("currentTitleColor", &UIButton::currentTitleColor);
    b.method("titleLabel", &UIButton::titleLabel);
    b.method("imageView", &UIButton::imageView);
    b.property("imageEdgeInsets", &UIButton::imageEdgeInsets, &UIButton::setImageEdgeInsets);
    b.property("titleEdgeInsets", &UIButton::titleEdgeInsets, &UIButton::setTitleEdgeInsets);
    b.method("setEnabled:", &UIButton::setEnabled);
    b.method("setSelected:", &UIButton::setSelected);
    b.method("setHighlighted:", &UIButton::setHighlighted);
    b.method("layoutSubviews", &UIButton::layoutSubviews);
}

Ref<UIButton> UIButton::buttonWithType(NSInteger type)
{
    auto button = objc::make<UIButton>();
    // Only the type is set. Images, titles and colours start empty until their setters run.
    button->m_buttonType = type;
    return button;
}

void UIButton::setImage(Ref<UIImage> image, NSUInteger state)
{
    // A null image removes the state's entry, so lookups for that state fall back to the normal
    // state again.
    if (image)
        m_images[state] = std::move(image);
    else
        m_images.erase(state);
    showState();
}

Ref<UIImage> UIButton::imageForState(NSUInteger state) const
{
    return forState(m_images, state);
}

void UIButton::setTintColor(Ref<UIColor> color)
{
    m_tintColor = std::move(color);
    showState();
}

void UIButton::setTitle(std::string title, NSUInteger state)
{
    // An empty title likewise erases the entry instead of storing an empty string, so the
    // normal-state title shows through.
    if (title.empty())
        m_titles.erase(state);
    else
        m_titles[state] = std::move(title);
    // Setting a title is what creates the label. A button whose titles are never set has no label,
    // and showState skips it.
    titleLabel();
    showState();
}

std::string UIButton::titleForState(NSUInteger state) const
{
    return forState(m_titles, state);
}

void UIButton::setTitleColor(Ref<UIColor> color, NSUInteger state)
{
    if (color)
        m_titleColors[state] = std::move(color);
    else
        m_titleColors.erase(state);
    showState();
}

Ref<UIColor> UIButton::titleColorForState(NSUInteger state) const
{
    if (auto color = forState(m_titleColors, state))
        return color;
    // After the state and normal lookups: a system button uses its tint colour or system blue, and
    // any other type uses white.
    if (m_buttonType == UIButtonTypeSystem)
        return m_tintColor ? m_tintColor : UIColor::systemBlueColor();
    return UIColor::whiteColor();
}

Ref<UILabel> UIButton::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = objc::make<UILabel>();
        m_titleLabel->setFont(UIFont::systemFontOfSize(kTitleFontSize));
        addSubview(m_titleLabel);
        // Pushes the current title and colour into the new label at once. Without this, a label
        // made on demand would show nothing until the next state change.
        showState();
    }
    return m_titleLabel;
}

Ref<UIImageView> UIButton::imageView()
{
    if (!m_imageView) {
        m_imageView = objc::make<UIImageView>();
        // Under the title.
        insertSubviewAtIndex(m_imageView, 0);
        // Pushes the current image into the new view at once.
        showState();
    }
    return m_imageView;
}

void UIButton::setImageEdgeInsets(UIEdgeInsets insets)
{
    m_imageEdgeInsets = insets;
    // Only marks layout as needed; the frames change on the next layoutSubviews.
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets)
{
    m_titleEdgeInsets = insets;
    setNeedsLayout();
}

void UIButton::setEnabled(bool enabled)
{
    UIControl::setEnabled(enabled);
    showState();
}

void UIButton::setSelected(bool selected)
{
    UIControl::setSelected(selected);
    showState();
}

void UIButton::setHighlighted(bool highlighted)
{
    UIControl::setHighlighted(highlighted);
    showState();
}

void UIButton::showState()
{
    auto image = currentImage();
    // The image view is made the first time there is an image to show. Once made it stays, and it
    // is only hidden when the current image is null.
    if (image && !m_imageView)
        imageView();
    if (m_imageView) {
        m_imageView->setImage(image);
        m_imageView->setHidden(!image);
    }
    if (m_titleLabel) {
        std::string title = currentTitle();
        // An empty current title hides the label rather than removing it.
        m_titleLabel->setHidden(title.empty());
        m_titleLabel->setText(std::move(title));
        m_titleLabel->setTextColor(currentTitleColor());
    }
    setNeedsLayout();
    setNeedsDisplay();
}

CGSize UIButton::titleSize() const
{
    // A missing label or an empty title counts as zero size, so a hidden label takes no room in
    // sizing or layout.
    if (!m_titleLabel || currentTitle().empty())
        return {};
    return m_titleLabel->sizeThatFits({});
}

// Ignores the size offered and the edge insets. For example, a 20x20 image and a 40x18 title give
// 60x20.
CGSize UIButton::sizeThatFits(CGSize) const
{
    auto image = currentImage();
    CGSize const picture = image ? image->size() : CGSize {};
    CGSize const title = titleSize();
    return { picture.width + title.width, std::max(picture.height, title.height) };
}

void UIButton::layoutSubviews()
{
    CGRect const content = bounds();
    auto image = currentImage();
    CGSize const picture = image ? image->size() : CGSize {};
    CGSize title = titleSize();
    // Clips the title to the width left after the image, never below zero. For example, with
    // bounds 50 wide, image 20 and title 40, the title gets 30.
    title.width = std::min(title.width, std::max<CGFloat>(0, content.size.width - picture.width));
    // Alignment uses the combined width, so image and title stay side by side as a pair.
    CGFloat const together = picture.width + title.width;
    CGRect const imageArea = insetRect(content, m_imageEdgeInsets);
    CGRect const titleArea = insetRect(content, m_titleEdgeInsets);

    // Where the pair starts in an area; the title follows the image.
    auto start = [&](CGRect area) {
        switch (contentHorizontalAlignment()) {
        case UIControlContentHorizontalAlignmentLeft:
        case UIControlContentHorizontalAlignmentLeading:
            return area.origin.x;
        case UIControlContentHorizontalAlignmentRight:
        case UIControlContentHorizontalAlignmentTrailing:
            return area.origin.x + area.size.width - together;
        default:
            // Centred is the default. For example, an area 100 wide with a pair 60 wide starts 20
            // in.
            return area.origin.x + (area.size.width - together) / 2;
        }
    };
    auto middle = [](CGRect area, CGFloat height) { return area.origin.y + (area.size.height - height) / 2; };
    if (m_imageView)
        m_imageView->setFrame({ { start(imageArea), middle(imageArea, picture.height) }, picture });
    if (m_titleLabel)
        m_titleLabel->setFrame({ { start(titleArea) + picture.width, middle(titleArea, title.height) }, title });
}

}
