/*
 * Lays out and edits a picture inside a zoomable scroll view. setUp builds a zooming view that
 * holds the clipping view, which holds the image view, plus a grid and a pixel-size label. The
 * crop frame comes from the turned picture's pixel size and the chosen extra aspect ratio.
 * editData captures frame, angle and overlays, and render applies them as turn, draw, crop.
 * Layout, ratio changes and the end of each turn refresh the label and grid.
 */
#include "platform/photoeditor/pe_editing_view.h"

#include "platform/objc/class_builder.h"
#include "platform/photoeditor/pe_aspect_ratio.h"
#include "platform/photoeditor/pe_image_operations.h"
#include "platform/photoeditor/pe_overlay_drawing.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"

#include <cmath>
#include <cstdio>

namespace photoeditor {

using namespace uikit;

namespace {

// Room around the picture: the sides and top, and the bottom above the clip toolbar.
constexpr CGFloat kMargin = 20;
constexpr CGFloat kBottomMargin = 64;

}

OBJC_DEFINE_CLASS(PEEditingView)

void PEEditingView::defineMethods(objc::ClassBuilder<PEEditingView>& b)
{
    b.property("image", &PEEditingView::image, &PEEditingView::setImage);
    b.property("aspectRatioIndex", &PEEditingView::aspectRatioIndex, &PEEditingView::setAspectRatioIndex);
    b.property("isClipping", &PEEditingView::isClipping);
    b.property("canReset", &PEEditingView::canReset);
    b.method("reset", &PEEditingView::reset);
    b.method("createEditImage", &PEEditingView::createEditImage);
    b.method("viewForZoomingInScrollView:", &PEEditingView::viewForZoomingInScrollView);
    b.method("scrollViewDidZoom:", &PEEditingView::scrollViewDidZoom);
}

Ref<PEClippingView> PEEditingView::makeClippingView() const
{
    return objc::make<PEClippingView>();
}

void PEEditingView::setUp()
{
    setBackgroundColor(UIColor::clearColor());
    // As its own scroll delegate, this view is asked viewForZoomingInScrollView: and
    // scrollViewDidZoom:, both registered in defineMethods.
    setDelegate(Ref<NSObject>(this));
    setClipsToBounds(true);
    setMinimumZoomScale(kDefaultMinimumZoomScale);
    setMaximumZoomScale(kDefaultMaximumZoomScale);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentNever);
    setContentSize(bounds().size);
    m_zoomingView = objc::make<UIView>();
    m_zoomingView->setFrame(bounds());
    m_zoomingView->setBackgroundColor(UIColor::clearColor());
    m_zoomingView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(m_zoomingView);
    m_clippingView = makeClippingView();
    // As clipping delegate, this view hears clippingViewDidEndZooming after each turn.
    m_clippingView->setClippingDelegate(Ref<NSObject>(this));
    m_zoomingView->addSubview(m_clippingView);
    m_imageView = objc::make<UIImageView>();
    m_clippingView->addSubview(m_imageView);
    m_gridView = objc::make<UIView>();
    m_gridView->setAlpha(0);
    m_gridView->layer()->setBorderColor(UIColor::whiteColor());
    m_gridView->layer()->setBorderWidth(1);
    // The grid sits on the scroll view, outside the zooming view, so zoom does not scale it;
    // updatePixelSizeLabel sets its frame.
    addSubview(m_gridView);

    m_pixelSizeLabel = objc::make<UILabel>();
    m_pixelSizeLabel->setFrame({ {}, { bounds().size.width - 40, 30 } });
    m_pixelSizeLabel->setNumberOfLines(1);
    m_pixelSizeLabel->setTextAlignment(NSTextAlignmentCenter);
    m_pixelSizeLabel->setFont(UIFont::boldSystemFontOfSize(13));
    m_pixelSizeLabel->setTextColor(UIColor::whiteColor());
    m_pixelSizeLabel->layer()->setShadowColor(UIColor::blackColor());
    m_pixelSizeLabel->layer()->setShadowOpacity(1);
    m_pixelSizeLabel->layer()->setShadowOffset({ 0, 0 });
    m_pixelSizeLabel->layer()->setShadowRadius(8);
    // Hidden until setClipping shows it together with the grid.
    m_pixelSizeLabel->setAlpha(0);
}

void PEEditingView::setImage(Ref<UIImage> image)
{
    m_image = std::move(image);
    // A new picture starts unturned.
    if (m_clippingView)
        m_clippingView->reset();
    layOutPicture();
}

CGSize PEEditingView::turnedPixelSize() const
{
    if (!m_image)
        return {};
    // Odd quarter turns (±90, ±270) swap the sides: a 4000x3000 picture at -90 reads as 3000x4000.
    bool const quarter = m_clippingView && (m_clippingView->angle() / 90) % 2 != 0;
    CGFloat const w = m_image->pixelWidth(), h = m_image->pixelHeight();
    return quarter ? CGSize { h, w } : CGSize { w, h };
}

void PEEditingView::layOutPicture()
{
    if (!m_clippingView || !m_image)
        return;
    // For bounds 375x667, the area is 335x583 and the centre is (187.5, 311.5).
    CGSize const area { bounds().size.width - 2 * kMargin, bounds().size.height - kMargin - kBottomMargin };
    CGSize const shown = PEScaleSizeToFit({ CGFloat(m_image->pixelWidth()), CGFloat(m_image->pixelHeight()) }, area);
    CGPoint const centre { bounds().size.width / 2, kMargin + area.height / 2 };
    // Zoom returns to the minimum first, and that scale is kept as the baseline measuredPixelSize
    // divides by.
    setZoomScale(minimumZoomScale());
    m_firstMinimumZoomScale = minimumZoomScale();
    // Cleared before setFrame, since a frame set under a rotation would not be the plain rectangle
    // given.
    m_clippingView->setTransform(CGAffineTransformIdentity);
    m_clippingView->setFrame({ { centre.x - shown.width / 2, centre.y - shown.height / 2 }, shown });
    m_imageView->setFrame({ {}, shown });
    m_imageView->setImage(m_image);
    updatePixelSizeLabel();
}

void PEEditingView::setExtraAspectRatioList(std::vector<Ref<NSObject>> list)
{
    m_extraAspectRatios = std::move(list);
    updatePixelSizeLabel();
}

void PEEditingView::setAspectRatioIndex(long index)
{
    // Index 0 means no extra ratio, 1..size picks an entry, and anything else falls back to 0:
    // with two extras, 2 is kept and 3 becomes 0.
    m_aspectRatioIndex = index >= 0 && index <= long(m_extraAspectRatios.size()) ? index : 0;
    updatePixelSizeLabel();
}

PEExtraAspectRatio const* PEEditingView::chosenAspectRatio() const
{
    if (m_aspectRatioIndex < 1 || m_aspectRatioIndex > long(m_extraAspectRatios.size()))
        return nullptr;
    // An entry that is not a PEExtraAspectRatio gives null, and so the whole picture.
    return dynamic_cast<PEExtraAspectRatio const*>(m_extraAspectRatios[m_aspectRatioIndex - 1].get());
}

CGRect PEEditingView::cropRect() const
{
    CGSize const picture = turnedPixelSize();
    auto const* ratio = chosenAspectRatio();
    // No ratio, an automatic one, or a side below 1 keeps the whole turned picture.
    if (!ratio || ratio->pe_autoAspectRatio() || ratio->pe_aspectWidth() < 1 || ratio->pe_aspectHeight() < 1)
        return { {}, picture };
    // In doubles: a ratio of 32-bit sides times a picture's side stays exact well past 2^31.
    double const rw = ratio->pe_aspectWidth(), rh = ratio->pe_aspectHeight();
    // For 4000x3000 at 1:1, 4000 >= 3000, so the frame is 3000x3000 at (500, 0). For 3000x4000 at
    // 16:9, 27000 < 64000, so it is 3000x1687 at (0, 1156).
    CGSize frame = picture.width * rh >= picture.height * rw ? CGSize { std::floor(picture.height * rw / rh), picture.height }
                                                              : CGSize { picture.width, std::floor(picture.width * rh / rw) };
    // At least one pixel per side, so an extreme ratio still leaves a frame.
    frame.width = std::max<CGFloat>(frame.width, 1);
    frame.height = std::max<CGFloat>(frame.height, 1);
    return { { std::floor((picture.width - frame.width) / 2), std::floor((picture.height - frame.height) / 2) }, frame };
}

void PEEditingView::setClipping(bool clipping, bool animated)
{
    m_clipping = clipping;
    CGFloat const alpha = clipping ? 1 : 0;
    // Held weakly, so an animation that outlives the view does nothing.
    auto apply = [weakSelf = Weak<PEEditingView>(this), alpha] {
        if (auto self = weakSelf.lock()) {
            self->m_gridView->setAlpha(alpha);
            self->m_pixelSizeLabel->setAlpha(alpha);
        }
    };
    if (animated)
        UIView::animateWithDuration(0.25, apply);
    else
        apply();
    updatePixelSizeLabel();
}

void PEEditingView::cancelClipping(bool animated)
{
    // Cancelling drops the turn as well as hiding the grid and label.
    if (m_clippingView)
        m_clippingView->reset();
    setClipping(false, animated);
}

std::shared_ptr<PEEditData> PEEditingView::editData() const
{
    if (!m_image)
        return nullptr;
    auto data = std::make_shared<PEEditData>();
    data->cropRect = cropRect();
    data->angle = m_clippingView ? m_clippingView->angle() : 0;
    // Copied, so overlays added later do not change data already handed out.
    data->overlays = m_overlays;
    return data;
}

Ref<UIImage> PEEditingView::render(Ref<UIImage> image, PEEditData const& data)
{
    // Overlays and frame are in the turned picture's pixels, so the turn must come first.
    auto turned = PETurnedImage(std::move(image), data.angle);
    return PECroppedImage(PEDrawnOverlays(std::move(turned), data.overlays), data.cropRect);
}

Ref<UIImage> PEEditingView::createEditImage() const
{
    auto data = editData();
    return data ? render(m_image, *data) : nullptr;
}

bool PEEditingView::canReset() const
{
    // Only a turn counts; a chosen aspect ratio alone does not allow reset.
    return m_clippingView && m_clippingView->angle() != 0;
}

void PEEditingView::reset()
{
    if (m_clippingView)
        m_clippingView->reset();
    // layOutPicture also resets the zoom and the clipping view's transform and frame.
    layOutPicture();
}

void PEEditingView::measuredPixelSize(long long& width, long long& height) const
{
    width = height = 0;
    if (!m_image || !m_clippingView)
        return;
    CGRect const frame = cropRect();
    CGSize const picture = turnedPixelSize();
    CGSize const shown = PEScaleSizeToFit(picture, m_clippingView->bounds().size);
    // A clipping view with no size yet gives 0x0 rather than dividing by zero below.
    if (shown.width <= 0 || shown.height <= 0)
        return;
    // The grid on screen (zoomed), then back to the picture's pixels.
    double const gridWidth = frame.size.width * shown.width / picture.width * zoomScale();
    double const gridHeight = frame.size.height * shown.height / picture.height * zoomScale();
    // The zoom cancels out: width works out to the frame's width times m_firstMinimumZoomScale, so
    // a full 4000-pixel frame reads 4000 when that scale is 1.
    double const zoom = zoomScale() / m_firstMinimumZoomScale;
    // Truncated, with a hair of slack for the round trip through points.
    width = static_cast<long long>(gridWidth / zoom * (picture.width / shown.width) + 1e-6);
    height = static_cast<long long>(gridHeight / zoom * (picture.height / shown.height) + 1e-6);
}

std::string PEEditingView::pixelSizeText() const
{
    long long width = 0, height = 0;
    measuredPixelSize(width, height);
    char text[48];
    // A 4000x3000 frame reads "4000x3000"; 48 bytes hold two 19-digit numbers and the x.
    std::snprintf(text, sizeof text, "%lldx%lld", width, height);
    return text;
}

void PEEditingView::updatePixelSizeLabel()
{
    if (!m_pixelSizeLabel || !m_image || !m_clippingView)
        return;
    m_pixelSizeLabel->setText(pixelSizeText());
    CGRect const clip = m_clippingView->frame();
    // The label is centred on the clipping view's frame.
    m_pixelSizeLabel->setCenter({ clip.origin.x + clip.size.width / 2, clip.origin.y + clip.size.height / 2 });
    CGRect const frame = cropRect();
    CGSize const picture = turnedPixelSize();
    if (picture.width > 0 && picture.height > 0) {
        // Points per pixel on each side: a 4000-pixel-wide picture shown 335 points wide gives
        // 0.08375, so the 1:1 frame's 500-pixel offset lands 41.875 points in.
        double const sx = clip.size.width / picture.width, sy = clip.size.height / picture.height;
        m_gridView->setFrame({ { clip.origin.x + frame.origin.x * sx, clip.origin.y + frame.origin.y * sy },
            { frame.size.width * sx, frame.size.height * sy } });
    }
}

void PEEditingView::clippingViewDidEndZooming(PEClippingView&)
{
    // Runs at the end of each turn, when the turned size may have swapped sides.
    updatePixelSizeLabel();
}

}
