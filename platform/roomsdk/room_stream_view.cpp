/*
 * Draws a user's stream into a view and renders it to an image. drawStream clears any earlier
 * label, fills the view with a colour chosen from the user ID, and adds a centred white label with
 * that ID. streamPicture does the same drawing on a fresh view of kStreamSize and renders it to an
 * image.
 */
#include "platform/roomsdk/room_stream_view.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_label.h"

#include <array>
#include <functional>

namespace roomsdk {

namespace {

// Marks the label the stand-in adds, among the page's own subviews.
constexpr foundation::NSInteger kStreamLabelTag = 0x524f4f4d;

struct Colour {
    double red, green, blue;
};

// Dark enough for white text; one per user, the same in every run.
Colour colourOf(std::string const& userId)
{
    static constexpr std::array<Colour, 6> kColours { {
        { 0.16, 0.38, 0.67 },
        { 0.63, 0.22, 0.25 },
        { 0.20, 0.52, 0.33 },
        { 0.50, 0.32, 0.62 },
        { 0.72, 0.45, 0.13 },
        { 0.18, 0.50, 0.55 },
    } };
    // A rolling hash with multiplier 31 over the ID's bytes, so the same ID always picks the same
    // colour. For example, "ab" gives 97 * 31 + 98 = 3105, and 3105 % 6 = 3 picks the fourth
    // colour. An empty ID picks the first.
    std::size_t hash = 0;
    for (unsigned char c : userId)
        hash = hash * 31 + c;
    return kColours[hash % kColours.size()];
}

}

void drawStream(uikit::UIView& view, std::string const& userId)
{
    VX_CHECK_MAIN_THREAD();
    // Clearing first keeps a single label; without it each redraw would stack another tagged
    // label.
    clearStream(view);
    auto const colour = colourOf(userId);
    view.setBackgroundColor(uikit::UIColor::colorWithRed(colour.red, colour.green, colour.blue, 1));
    auto label = objc::make<uikit::UILabel>(view.bounds());
    label->setTag(kStreamLabelTag);
    label->setText(userId);
    label->setTextColor(uikit::UIColor::whiteColor());
    label->setTextAlignment(uikit::NSTextAlignmentCenter);
    label->setFont(uikit::UIFont::boldSystemFontOfSize(17));
    // The label keeps covering the view as the view resizes, so the text stays centred.
    label->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleHeight);
    view.addSubview(label);
}

void clearStream(uikit::UIView& view)
{
    VX_CHECK_MAIN_THREAD();
    if (auto label = view.viewWithTag(kStreamLabelTag))
        label->removeFromSuperview();
}

Ref<uikit::UIImage> streamPicture(std::string const& userId)
{
    VX_CHECK_MAIN_THREAD();
    // A fresh view makes the picture independent of whichever view shows the stream.
    auto const frame = objc::make<uikit::UIView>(CGRect { { 0, 0 }, kStreamSize });
    drawStream(*frame, userId);
    return uikit::renderViewToImage(frame.get());
}

}
