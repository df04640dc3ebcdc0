#pragma once

// The view a photo is edited in, a scroll view that zooms its container (1 to 2.5) and is its
// own delegate: the picture scaled to fit, the clipping view over it with the grid, and the
// frame being cut. The frame keeps the chosen ratio (index 0: free, i: the i-th
// extra ratio) at the largest size the turned picture holds, centred. Rendering turns the
// picture by the clipping view's angle, draws the draw, text and mosaic edits over it through
// the drawing module's front (pe_overlay_drawing.h) and cuts the frame through the image layer; it answers
// null past the layer's pixel cap. The pixel-size label shows the frame's size in pixels while
// clipping. Main thread, except render(), which reads only the
// immutable picture and a copy of the edit data.

#include "platform/photoeditor/pe_clipping_view.h"
#include "platform/photoeditor/pe_edit_record.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_scroll_view.h"

#include <memory>
#include <vector>

namespace photoeditor {

class PEExtraAspectRatio;

class PEEditingView : public uikit::UIScrollView, public PEClippingViewDelegate {
    OBJC_CLASS(PEEditingView, UIScrollView)
public:
    static void defineMethods(objc::ClassBuilder<PEEditingView>&);
    static constexpr CGFloat kDefaultMinimumZoomScale = 1;
    static constexpr CGFloat kDefaultMaximumZoomScale = 2.5;
    static constexpr CGSize kMinimumClippingSize { 80, 80 };

    PEEditingView() = default;

    // Builds the subviews for the frame. A hook: the crop step adds its label by its rule.
    virtual void setUp();

    Ref<uikit::UIImage> image() const { return m_image; }
    // Shows the picture from its start: no turn, the frame at its ratio.
    void setImage(Ref<uikit::UIImage> image);

    Ref<PEClippingView> clippingView() const { return m_clippingView; }
    Ref<uikit::UIView> gridView() const { return m_gridView; }
    Ref<uikit::UIView> zoomingView() const { return m_zoomingView; }
    Ref<uikit::UILabel> pixelSizeLabel() const { return m_pixelSizeLabel; }
    // The scale the zoom started from when the picture was laid out.
    CGFloat firstMinimumZoomScale() const { return m_firstMinimumZoomScale; }

    std::vector<Ref<NSObject>> const& extraAspectRatioList() const { return m_extraAspectRatios; }
    void setExtraAspectRatioList(std::vector<Ref<NSObject>> list);
    long aspectRatioIndex() const { return m_aspectRatioIndex; }
    void setAspectRatioIndex(long index);
    bool isFixedAspectRatio() const { return m_fixedAspectRatio; }
    void setFixedAspectRatio(bool fixed) { m_fixedAspectRatio = fixed; }
    // The ratio of the chosen extra entry, if any.
    PEExtraAspectRatio const* chosenAspectRatio() const;

    bool isClipping() const { return m_clipping; }
    void setClipping(bool clipping, bool animated);
    void cancelClipping(bool animated);

    // The frame in the turned picture's pixels.
    CGRect cropRect() const;
    // Null without a picture.
    std::shared_ptr<PEEditData> editData() const;
    void setOverlayEdits(std::vector<PEOverlayEdit> edits) { m_overlays = std::move(edits); }
    // The picture turned, drawn over with the overlay edits and cut, as the data says; null past
    // the pixel cap.
    static Ref<uikit::UIImage> render(Ref<uikit::UIImage> image, PEEditData const& data);
    Ref<uikit::UIImage> createEditImage() const;

    bool canReset() const;
    void reset();

    // The label's text for the frame. A hook: the crop step keeps its ratio exact.
    virtual std::string pixelSizeText() const;
    void updatePixelSizeLabel();

    // PEClippingViewDelegate.
    void clippingViewDidEndZooming(PEClippingView&) override;
    // Its own scroll delegate: "viewForZoomingInScrollView:", "scrollViewDidZoom:".
    Ref<uikit::UIView> viewForZoomingInScrollView(Ref<uikit::UIScrollView>) const { return m_zoomingView; }
    void scrollViewDidZoom(Ref<uikit::UIScrollView>) { updatePixelSizeLabel(); }

protected:
    // The clipping view to make. A hook: the crop step turns the picture itself.
    virtual Ref<PEClippingView> makeClippingView() const;
    // The frame measured as the label measures it, before any rule of the caller.
    void measuredPixelSize(long long& width, long long& height) const;
    // The picture turned by the clipping view's angle: its size in pixels.
    CGSize turnedPixelSize() const;

private:
    void layOutPicture();

    Ref<uikit::UIImage> m_image;
    Ref<uikit::UIView> m_zoomingView;
    Ref<uikit::UIImageView> m_imageView;
    Ref<PEClippingView> m_clippingView;
    Ref<uikit::UIView> m_gridView;
    Ref<uikit::UILabel> m_pixelSizeLabel;
    std::vector<Ref<NSObject>> m_extraAspectRatios;
    std::vector<PEOverlayEdit> m_overlays;
    long m_aspectRatioIndex { 0 };
    bool m_fixedAspectRatio { false };
    bool m_clipping { false };
    CGFloat m_firstMinimumZoomScale { kDefaultMinimumZoomScale };
};

}
