/*
 * Lays out a TMBNView from its options against a host view: it starts from the view's current
 * frame in the host's coordinates and replaces only the edges whose options read as lengths. Any
 * view, TMBNView or not, then gets "onLayout_" when it answers it.
 */
#include "runtime/window/nview_layout.h"

#include "platform/objc/optional_send.h"
#include "runtime/arguments/measurement.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/window/tmb_nview.h"

namespace runtime::window {

void layoutNViewByOptions(uikit::UIView& view, uikit::UIView& host)
{
    if (auto* nview = dynamic_cast<TMBNView*>(&view)) {
        auto const& options = nview->options();
        auto superview = view.superview();
        // Only a superview that is not the host needs converting; a view directly in the host or
        // with no superview keeps its frame as is.
        CGRect frame = superview && superview.get() != &host ? superview->convertRectToView(view.frame(), Ref<uikit::UIView>(&host)) : view.frame();
        CGSize const area = host.bounds().size;
        // Each length is measured against the host's width or height: with a host 320 wide,
        // "left": "50%" gives x 160 and "width": "10px" gives 10.
        auto read = [&](std::string_view key, double reference, double& field) {
            if (auto const* value = options.find(key)) {
                if (auto length = JT_Parse_GetMeasurement(*value, reference))
                    field = *length;
            }
        };
        read(g_tmb_string_left, area.width, frame.origin.x);
        read(g_tmb_string_top, area.height, frame.origin.y);
        read(g_tmb_string_width, area.width, frame.size.width);
        read(g_tmb_string_height, area.height, frame.size.height);
        view.setFrame(frame);
    }
    // Sent even when the view is no TMBNView and its frame was left alone.
    objc::sendIfResponds(&view, "onLayout_");
}

}
