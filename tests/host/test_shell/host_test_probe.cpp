#include "tests/host/test_shell/host_test_probe.h"

#include "platform/foundation/boxing.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/page/export_method.h"

#include <cstdlib>
#include <future>

namespace hosttest {

namespace {

[[noreturn]] void blockForGood()
{
    std::promise<void> never;
    never.get_future().wait();
    std::abort();
}

class ProbeView : public uikit::UIView {
    OBJC_CLASS_NAMED(ProbeView, uikit::UIView, "HostTestProbeView")
public:
    void drawRect(CGRect) override
    {
        if (freezesWhenDrawn)
            blockForGood();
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
    runtime::exportMethod(b.cls(), 0, "ring:");
    runtime::exportSyncMethod(b.cls(), 0, "color");
    runtime::exportMethod(b.cls(), 1, "freeze");
    runtime::exportMethod(b.cls(), 2, "freezeWhenDrawn");
}

Ref<uikit::UIView> HostTestProbe::loadView()
{
    return objc::make<ProbeView>();
}

void HostTestProbe::viewDidLoad()
{
    WXComponent::viewDidLoad();
    paint();
    objc::send(this, "qn_setDefaultWidthPixel:defaultHeightPixel:", 120.0, 80.0);
}

void HostTestProbe::updateAttributes(Ref<foundation::NSDictionary> changes)
{
    WXComponent::updateAttributes(changes);
    paint();
}

void HostTestProbe::paint()
{
    if (auto shown = isViewLoaded() ? view() : nullptr)
        shown->setBackgroundColor(runtime::colorWithCSS(color()));
}

void HostTestProbe::ring(std::string const& text)
{
    fireEvent("ring", ref_cast<foundation::NSDictionary>(foundation::box(foundation::Value::dictionary({ { "detail", text } }))));
}

std::string HostTestProbe::color()
{
    auto value = foundation::unbox(attributes())["color"];
    return value.isString() ? value.asString() : std::string();
}

void HostTestProbe::freeze()
{
    blockForGood();
}

void HostTestProbe::freezeWhenDrawn()
{
    if (auto probeView = isViewLoaded() ? objc::ref_cast<ProbeView>(view()) : nullptr)
        probeView->freezesWhenDrawn = true;
}

}
