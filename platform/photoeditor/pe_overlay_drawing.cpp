/*
 * Draws a picture's overlay edits into one of the drawing module's bitmap contexts, at the
 * picture's pixel size and scale 1, then rewraps the result at the picture's own scale. Edits are
 * drawn in list order, so later strokes cover earlier ones. Mosaic strokes paint through a tiled
 * version of the picture as passed in, without the edits. The tiles are kept across the loop and
 * rebuilt only when the tile size changes.
 */
#include "platform/photoeditor/pe_overlay_drawing.h"

#include "platform/photoeditor/pe_image_operations.h"
#include "platform/uikit/drawing_module.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"

namespace photoeditor {

using uikit::UIImage;

namespace {

// A draw edit without a colour strokes red. A text edit without a colour is white, is placed at
// its first point only, and is skipped when it has no points.
void drawEdit(PEOverlayEdit const& edit, UIImage const& picture, CGRect whole, Ref<UIImage>& mosaic, int& mosaicBlock)
{
    switch (edit.kind) {
    case PEOverlayEdit::Kind::draw: {
        auto const color = edit.color ? edit.color : uikit::UIColor::redColor();
        uikit::drawing_module::strokeLine(edit.points, edit.lineWidth, *color);
        break;
    }
    case PEOverlayEdit::Kind::mosaic:
        // Tiles of the picture as it was before the edits, made once per tile size.
        if (!mosaic || mosaicBlock != edit.mosaicBlock) {
            mosaic = PEMosaicImage(Ref<UIImage>(const_cast<UIImage*>(&picture)), edit.mosaicBlock);
            mosaicBlock = edit.mosaicBlock;
        }
        // When tiling fails (cap or a non-four-channel bitmap), the mosaic stroke is silently
        // skipped and the other edits are still drawn.
        if (mosaic)
            uikit::drawing_module::strokeLineWithImage(edit.points, edit.lineWidth, *mosaic, whole);
        break;
    case PEOverlayEdit::Kind::text:
        if (!edit.points.empty()) {
            auto const color = edit.color ? edit.color : uikit::UIColor::whiteColor();
            uikit::drawing_module::drawText(edit.text, *uikit::UIFont::systemFontOfSize(edit.fontSize), *color, edit.points.front());
        }
        break;
    }
}

}

Ref<UIImage> PEDrawnOverlays(Ref<UIImage> picture, std::vector<PEOverlayEdit> const& edits)
{
    if (!picture || !PEFitsPixelCap(picture->pixelWidth(), picture->pixelHeight()))
        return nullptr;
    // With no edits, the same picture object is returned and no context is opened.
    if (edits.empty())
        return picture;
    // whole is measured in pixels. The picture is redrawn at scale 1 so that one context point is
    // one pixel, which matches the edit coordinates passed through to drawing.
    CGRect const whole { { 0, 0 }, { CGFloat(picture->pixelWidth()), CGFloat(picture->pixelHeight()) } };
    uikit::drawing_module::beginImageContext(whole.size, false, 1);
    uikit::drawing_module::drawImageInRect(*UIImage::imageWithBitmap(picture->bitmap(), 1), whole);
    Ref<UIImage> mosaic;
    int mosaicBlock = 0;
    for (auto const& edit : edits)
        drawEdit(edit, *picture, whole, mosaic, mosaicBlock);
    auto const drawn = uikit::drawing_module::imageOfCurrentImageContext();
    uikit::drawing_module::endImageContext();
    // A null context image is taken to mean nothing could be drawn, and gives null.
    if (!drawn)
        return nullptr;
    return UIImage::imageWithBitmap(drawn->bitmap(), picture->scale());
}

}
