#pragma once

// The component host tests place in pages (element type "probe" in their manifests): a view
// filled with its "color" attribute (a CSS colour), 120 x 80 points unless its styles say
// otherwise. Exports "ring:" (fires "ring" with {"detail": text}), the synchronous "color"
// (its "color" attribute now), and two ways of getting the main thread stuck for good:
// "freeze" at once, "freezeWhenDrawn" the next time its view is drawn (in a screenshot).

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

private:
    void paint();
};

}
