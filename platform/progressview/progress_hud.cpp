/*
 * Implements the HUD's show and hide. showHUDAddedTo styles a new HUD and adds it to the view,
 * showAnimated moves the shared ring into it, and hidden gives the ring up and may remove the HUD.
 * m_shown and m_shows together let a fade-out's completion tell whether a show came in before it
 * ended.
 */
#include "platform/progressview/progress_hud.h"

#include "platform/objc/class_builder.h"
#include "platform/progressview/progress_indicator_view.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_color.h"

namespace progressview {

using namespace uikit;

OBJC_DEFINE_CLASS(ProgressHUD)

void ProgressHUD::defineMethods(objc::ClassBuilder<ProgressHUD>& b)
{
    b.classMethod("showHUDAddedTo:animated:", &ProgressHUD::showHUDAddedTo);
    b.method("showAnimated:", &ProgressHUD::showAnimated);
    b.method("hideAnimated:", &ProgressHUD::hideAnimated);
    b.property("removeFromSuperViewOnHide", &ProgressHUD::removeFromSuperViewOnHide, &ProgressHUD::setRemoveFromSuperViewOnHide);
}

Ref<ProgressHUD> ProgressHUD::showHUDAddedTo(Ref<UIView> view, bool animated)
{
    if (!view)
        return nullptr;
    auto hud = objc::make<ProgressHUD>();
    hud->setBackgroundColor(UIColor::colorWithWhite(0, 0.8));
    hud->layer()->setCornerRadius(10);
    // Touches reach the views beneath it.
    hud->setUserInteractionEnabled(false);
    view->addSubview(hud);
    hud->showAnimated(animated);
    return hud;
}

void ProgressHUD::showAnimated(bool animated)
{
    ++m_shows;
    m_shown = true;
    setHidden(false);
    // The ring is shared, so this takes it from whichever view held it.
    ProgressIndicatorView::sharedView()->showInView(Ref<UIView>(this), "");
    setNeedsLayout();
    if (!animated) {
        setAlpha(1);
        return;
    }
    setAlpha(0);
    Ref<ProgressHUD> self(this);
    // The captured reference keeps the HUD alive until the block runs.
    UIView::animateWithDuration(kFadeSeconds, [self] { self->setAlpha(1); });
}

void ProgressHUD::hideAnimated(bool animated)
{
    // A hide with no show before it, or a second hide, does nothing.
    if (!m_shown)
        return;
    m_shown = false;
    if (!animated) {
        hidden();
        return;
    }
    unsigned const shows = m_shows;
    Ref<ProgressHUD> self(this);
    UIView::animateWithDurationCompletion(kFadeSeconds, [self] { self->setAlpha(0); }, [self, shows](bool) {
        // Example: a hide taken at m_shows 1, then a show before the fade ends, makes m_shows 2,
        // so this completion leaves the shown HUD alone.
        if (!self->m_shown && self->m_shows == shows)
            self->hidden();
    });
}

void ProgressHUD::hidden()
{
    auto ring = ProgressIndicatorView::sharedView();
    // Only a ring still inside this HUD is dismissed; one that another view has since taken stays
    // where it is.
    if (ring->superview().get() == this)
        ring->dismiss();
    setHidden(true);
    if (m_removeOnHide)
        removeFromSuperview();
}

void ProgressHUD::layoutSubviews()
{
    UIView::layoutSubviews();
    if (auto host = superview()) {
        CGRect const area = host->bounds();
        setBounds({ {}, { kSide, kSide } });
        setCenter({ CGRectGetMidX(area), CGRectGetMidY(area) });
    }
}

}
