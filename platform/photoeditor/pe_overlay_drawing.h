#pragma once

// Drawing a photo's draw, text and mosaic edits (pe_edit_record.h) over it, through the drawing
// module's front (platform/uikit/drawing_module.h): the package links no drawing library, since
// the media module's screens subclass it. On any thread, as the front's bitmap contexts.

#include "platform/photoeditor/pe_edit_record.h"

#include <vector>

namespace photoeditor {

// The picture with the edits drawn in order, at its own pixels and scale; the picture itself for
// no edits; null when it passes the pixel cap or nothing could be drawn (no drawing module).
Ref<uikit::UIImage> PEDrawnOverlays(Ref<uikit::UIImage> picture, std::vector<PEOverlayEdit> const& edits);

}
