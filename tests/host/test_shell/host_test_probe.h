#pragma once

// The component host tests place in pages (element type "probe" in their manifests): a view
// filled with its "color" attribute (a CSS colour), 120 x 80 points unless its styles say
// otherwise. Exports "ring:" (fires "ring" with {"detail": text}), the synchronous "color"
// (its "color" attribute now), and two ways of getting the main thread stuck for good:
// "freeze" at once, "freezeWhenDrawn" the next time its view is drawn (in a screenshot); and
// "hangWorker", a task of the global queues that never returns.
// Its view is named by its "label" attribute (the accessibility label) and hears a finger:
// each tap fires "tap" ({"detail": "x,y"}, the point in the view), a long press "press", and
// the end of a pan "swipe" ({"detail": "dx,dy"}, the finger's way). With a "rows" attribute n it
// holds a table of n rows of 44 points filling it; a selected row fires "row" ({"detail": "section,row"}).

#include "platform/uikit/ui_table_view.h"
#include "runtime/page/wx_component.h"

namespace hosttest {

class HostTestProbe : public WXComponent {
    OBJC_CLASS_NAMED(HostTestProbe, WXComponent, "HostTestProbe")
public:
    static void defineMethods(objc::ClassBuilder<HostTestProbe>&);

    Ref<uikit::UIView> loadView() override;
    void viewDidLoad() override;
    void updateAttributes(Ref<foundation::NSDictionary> changes) override;

    void ring(std::string const& text);
    std::string color();
    [[noreturn]] void freeze();
    void freezeWhenDrawn();
    void hangWorker();
    void tapped(Ref<NSObject> recognizer);
    void pressed(Ref<NSObject> recognizer);
    void panned(Ref<NSObject> recognizer);
    uikit::NSInteger tableViewNumberOfRowsInSection(Ref<uikit::UITableView>, uikit::NSInteger section);
    Ref<uikit::UITableViewCell> tableViewCellForRowAtIndexPath(Ref<uikit::UITableView>, Ref<uikit::NSIndexPath>);
    void tableViewDidSelectRowAtIndexPath(Ref<uikit::UITableView>, Ref<uikit::NSIndexPath>);

private:
    void paint();
    void fire(std::string const& type, std::string const& detail);
    uikit::NSInteger rows();
    Ref<uikit::UITableView> m_table;
};

}
