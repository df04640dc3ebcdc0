#pragma once

// What one edit of a photo leaves: the image it started from, a preview of the result, the
// durations (for videos; photos keep none) and the edit data that made it. A plain record,
// made on any thread and then only read.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_image.h"

#include <memory>
#include <string>
#include <vector>

namespace photoeditor {

// A draw, text or mosaic edit, in the turned picture's pixels. A draw edit is a line through
// its points in its colour, a mosaic edit the same line painted with the picture in tiles of
// mosaicBlock pixels, a text edit its text in the system font of fontSize, its top left at the
// first point. The render draws them through the drawing module's front, in order, before the
// frame is cut.
struct PEOverlayEdit {
    enum class Kind { draw, text, mosaic };
    Kind kind { Kind::draw };
    std::vector<CGPoint> points;
    std::string text;
    CGFloat lineWidth { 10 };
    // Null draws red lines and white text.
    Ref<uikit::UIColor> color;
    CGFloat fontSize { 24 };
    int mosaicBlock { 16 };
};

// The editing view's state at confirmation: the frame in the turned picture's pixels, the
// turn in degrees (clockwise on screen), and the overlay edits.
struct PEEditData {
    CGRect cropRect {};
    int angle { 0 };
    std::vector<PEOverlayEdit> overlays;
};

class PEEditRecord : public NSObject {
    OBJC_CLASS(PEEditRecord, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PEEditRecord>&);

    static Ref<PEEditRecord> recordWithEditImage(Ref<uikit::UIImage> editImage, Ref<uikit::UIImage> previewImage,
        std::vector<double> durations, std::shared_ptr<PEEditData const> data);

    PEEditRecord() = default;

    Ref<uikit::UIImage> editImage() const { return m_editImage; }
    Ref<uikit::UIImage> editPreviewImage() const { return m_previewImage; }
    std::vector<double> const& durations() const { return m_durations; }
    std::shared_ptr<PEEditData const> editData() const { return m_data; }

private:
    Ref<uikit::UIImage> m_editImage;
    Ref<uikit::UIImage> m_previewImage;
    std::vector<double> m_durations;
    std::shared_ptr<PEEditData const> m_data;
};

}
