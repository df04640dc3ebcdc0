#include "tests/host/test_shell/host_test_probe.h"

#include "platform/foundation/boxing.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/page/export_method.h"

OBJC_DEFINE_CLASS(hosttest::HostTestProbe)

namespace hosttest {

void HostTestProbe::defineMethods(objc::ClassBuilder<HostTestProbe>& b)
{
    b.method("ring:", &HostTestProbe::ring);
    b.method("color", &HostTestProbe::color);
    runtime::exportMethod(b.cls(), 0, "ring:");
    runtime::exportSyncMethod(b.cls(), 0, "color");
}

Ref<uikit::UIView> HostTestProbe::loadView()
{
    return objc::make<uikit::UIView>();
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

}
