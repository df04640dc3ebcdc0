/*
 * Implements a test component that a page places on screen. Its view's colour, accessibility label
 * and an optional table follow the page's attributes, and paint reapplies them when the view loads
 * and on every update. Taps, long presses, pans and row selections come back to the page as events
 * whose dictionary holds a "detail" string. Exported methods let the page ring an event back and
 * read the colour. Other exported methods block the main thread, a global queue worker, or the
 * view's next drawing forever, so tests can watch the host cope.
 */
#include "tests/host/test_shell/host_test_probe.h"

#include "platform/dispatch/queue.h"
#include "platform/foundation/boxing.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_long_press_gesture_recognizer.h"
#include "platform/uikit/ui_pan_gesture_recognizer.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_table_view_cell.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/page/export_method.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

namespace hosttest {

namespace {

[[noreturn]] void blockForGood()
{
    // No one fulfils this promise, so the calling thread blocks for good; abort only keeps the
    // [[noreturn]] promise.
    std::promise<void> never;
    never.get_future().wait();
    std::abort();
}

// "x,y".
std::string pointText(CGPoint point)
{
    char text[64];
    // %g drops trailing zeros, so (12.5, 40) becomes "12.5,40".
    std::snprintf(text, sizeof text, "%g,%g", point.x, point.y);
    return text;
}

class ProbeView : public uikit::UIView {
    OBJC_CLASS_NAMED(ProbeView, uikit::UIView, "HostTestProbeView")
public:
    void drawRect(CGRect) override
    {
        // Once the flag is set, the next drawing pass stalls the thread that draws.
        if (freezesWhenDrawn)
            blockForGood();
    }

    // A table it holds fills it.
    void layoutSubviews() override
    {
        uikit::UIView::layoutSubviews();
        // Each subview, the table included, is given the full bounds again at every layout, so it
        // follows any resize.
        for (auto const& subview : subviews())
            subview->setFrame(bounds());
    }

    bool freezesWhenDrawn { false };
};

}

}

OBJC_DEFINE_CLASS(hosttest::ProbeView)
OBJC_DEFINE_CLASS(hosttest::HostTestProbe)

namespace hosttest {

void HostTestProbe::defineMethods(objc::ClassBuilder<HostTestProbe>& b)
{
    b.method("ring:", &HostTestProbe::ring);
    b.method("color", &HostTestProbe::color);
    b.method("freeze", &HostTestProbe::freeze);
    b.method("freezeWhenDrawn", &HostTestProbe::freezeWhenDrawn);
    // color is exported as a synchronous method and the others as asynchronous ones. The gesture
    // and table selectors are only registered, for the recognizers and the table to call.
    runtime::exportMethod(b.cls(), 0, "ring:");
    runtime::exportSyncMethod(b.cls(), 0, "color");
    runtime::exportMethod(b.cls(), 1, "freeze");
    runtime::exportMethod(b.cls(), 2, "freezeWhenDrawn");
    b.method("hangWorker", &HostTestProbe::hangWorker);
    runtime::exportMethod(b.cls(), 3, "hangWorker");
    b.method("tapped:", &HostTestProbe::tapped);
    b.method("pressed:", &HostTestProbe::pressed);
    b.method("panned:", &HostTestProbe::panned);
    b.method("tableView:numberOfRowsInSection:", &HostTestProbe::tableViewNumberOfRowsInSection);
    b.method("tableView:cellForRowAtIndexPath:", &HostTestProbe::tableViewCellForRowAtIndexPath);
    b.method("tableView:didSelectRowAtIndexPath:", &HostTestProbe::tableViewDidSelectRowAtIndexPath);
}

Ref<uikit::UIView> HostTestProbe::loadView()
{
    return objc::make<ProbeView>();
}

void HostTestProbe::viewDidLoad()
{
    WXComponent::viewDidLoad();
    paint();
    // Sent by selector, this gives the component a default size of 120 by 80 pixels.
    objc::send(this, "qn_setDefaultWidthPixel:defaultHeightPixel:", 120.0, 80.0);
    Ref<NSObject> const self(this);
    view()->addGestureRecognizer(objc::make<uikit::UITapGestureRecognizer>()->initWithTarget(self, "tapped:"));
    view()->addGestureRecognizer(objc::make<uikit::UILongPressGestureRecognizer>()->initWithTarget(self, "pressed:"));
    view()->addGestureRecognizer(objc::make<uikit::UIPanGestureRecognizer>()->initWithTarget(self, "panned:"));
}

void HostTestProbe::updateAttributes(Ref<foundation::NSDictionary> changes)
{
    WXComponent::updateAttributes(changes);
    paint();
}

void HostTestProbe::paint()
{
    // updateAttributes may run before the view exists; viewDidLoad paints afterwards.
    auto shown = isViewLoaded() ? view() : nullptr;
    if (!shown)
        return;
    shown->setBackgroundColor(runtime::colorWithCSS(color()));
    // A label that is missing or not a string clears the accessibility label.
    auto label = foundation::unbox(attributes())["label"];
    shown->setAccessibilityLabel(label.isString() ? label.asString() : std::string());
    // The table is made only once, the first time rows is positive; later updates only recolour
    // and relabel here, while the table asks rows() through its data source.
    if (rows() > 0 && !m_table) {
        m_table = objc::make<uikit::UITableView>(shown->bounds(), uikit::UITableViewStylePlain);
        m_table->registerClassForCellReuseIdentifier(uikit::UITableViewCell::staticClass(), "Row");
        m_table->setRowHeight(44);
        Ref<NSObject> const self(this);
        m_table->setDataSource(self);
        m_table->setDelegate(self);
        shown->addSubview(m_table);
    }
}

uikit::NSInteger HostTestProbe::rows()
{
    auto value = foundation::unbox(attributes())["rows"];
    // The value is truncated toward zero, so 2.7 gives 2; a missing or non-numeric value gives 0.
    return value.isNumber() ? static_cast<uikit::NSInteger>(value.asDouble()) : 0;
}

uikit::NSInteger HostTestProbe::tableViewNumberOfRowsInSection(Ref<uikit::UITableView>, uikit::NSInteger section)
{
    return section == 0 ? rows() : 0;
}

Ref<uikit::UITableViewCell> HostTestProbe::tableViewCellForRowAtIndexPath(Ref<uikit::UITableView> table, Ref<uikit::NSIndexPath> path)
{
    // The "Row" class is registered in paint, so this dequeue always yields a cell.
    auto cell = table->dequeueReusableCellWithIdentifierForIndexPath("Row", path);
    return cell;
}

void HostTestProbe::tableViewDidSelectRowAtIndexPath(Ref<uikit::UITableView> table, Ref<uikit::NSIndexPath> path)
{
    table->deselectRowAtIndexPath(path, false);
    // The third row of section 0, for example, fires "row" with detail "0,2".
    fire("row", std::to_string(path->section()) + "," + std::to_string(path->row()));
}

void HostTestProbe::fire(std::string const& type, std::string const& detail)
{
    fireEvent(type, ref_cast<foundation::NSDictionary>(foundation::box(foundation::Value::dictionary({ { "detail", detail } }))));
}

void HostTestProbe::tapped(Ref<NSObject> recognizer)
{
    // The point is given in the probe view's own coordinates.
    fire("tap", pointText(objc::ref_cast<uikit::UIGestureRecognizer>(recognizer)->locationInView(view())));
}

void HostTestProbe::pressed(Ref<NSObject> recognizer)
{
    // Only the Began state fires, so one long press sends a single "press" event.
    if (objc::ref_cast<uikit::UIGestureRecognizer>(recognizer)->state() == uikit::UIGestureRecognizerStateBegan)
        fire("press", "");
}

void HostTestProbe::panned(Ref<NSObject> recognizer)
{
    auto pan = objc::ref_cast<uikit::UIPanGestureRecognizer>(recognizer);
    // Fired once, when the pan ends, with its total translation; a drag of 30 right and 5 up gives
    // "30,-5".
    if (pan->state() == uikit::UIGestureRecognizerStateEnded)
        fire("swipe", pointText(pan->translationInView(view())));
}

void HostTestProbe::ring(std::string const& text) { fire("ring", text); }

std::string HostTestProbe::color()
{
    auto value = foundation::unbox(attributes())["color"];
    return value.isString() ? value.asString() : std::string();
}

void HostTestProbe::freeze()
{
    blockForGood();
}

void HostTestProbe::hangWorker()
{
    // Only a worker thread of the global queue is blocked; the main thread goes on.
    dispatch::globalQueue().async([] { blockForGood(); });
}

void HostTestProbe::freezeWhenDrawn()
{
    // Before the view is loaded, nothing is marked, because the flag lives on the view.
    if (auto probeView = isViewLoaded() ? objc::ref_cast<ProbeView>(view()) : nullptr)
        probeView->freezesWhenDrawn = true;
}

}
