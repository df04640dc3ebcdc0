/*
 * Runs a page transition with the platform's view animation. beginAnimationView fills in the
 * views, options and completion and starts the transition at once. start records both frames as
 * the final ones, places the views at their starting points, and animates. Its end block applies
 * any final moves and then calls finish, which removes the dimming and calls the completion.
 * clearAnimation, also run by the destructor, sets the same m_ended flag, so a pending end block
 * does nothing. It then puts the views back from the recorded rects and flags and drops them.
 */
#include "ui/nativeobj/tg_nv_animation.h"

#include "platform/objc/class_builder.h"

#include <algorithm>

namespace {

// Seconds taken off a slide-in: 0.3 becomes 0.22, and 0.05 becomes 0.
constexpr double kSlideInShortening = 0.08;
constexpr double kDimmedAlpha = 0.2;

// Shifts a rect horizontally only.
CGRect moved(CGRect r, CGFloat dx) { return { { r.origin.x + dx, r.origin.y }, r.size }; }

}

OBJC_DEFINE_CLASS(TGNVAnimation)

void TGNVAnimation::defineMethods(objc::ClassBuilder<TGNVAnimation>& b)
{
    b.method("start", &TGNVAnimation::start);
    b.method("clearAnimation", &TGNVAnimation::clearAnimation);
}

TGNVAnimation::TGNVAnimation() = default;

TGNVAnimation::~TGNVAnimation() { clearAnimation(); }

Ref<TGNVAnimation> TGNVAnimation::beginAnimationView(Ref<uikit::UIView> top, Ref<uikit::UIView> bottom,
    Ref<TGNVAnimationOptions> options, Completion completion)
{
    auto animation = objc::make<TGNVAnimation>();
    animation->topView = std::move(top);
    animation->bottomView = std::move(bottom);
    // Null options are replaced by freshly made default options.
    animation->options = options ? std::move(options) : objc::make<TGNVAnimationOptions>();
    animation->completionBlock = std::move(completion);
    animation->start();
    return animation;
}

// A black view over the bottom view's bounds, added as its subview; it is kept in m_dimming so
// finish and clearAnimation can remove it.
void TGNVAnimation::addDimming(CGFloat alpha)
{
    m_dimming = objc::make<uikit::UIView>(bottomView->bounds());
    m_dimming->setBackgroundColor(uikit::UIColor::blackColor());
    m_dimming->setAlpha(alpha);
    bottomView->addSubview(m_dimming);
}

void TGNVAnimation::start()
{
    // Without a bottom view or options nothing moves, and the completion is never called.
    if (!bottomView || !options)
        return;
    if (topView)
        finallyTPRect = topView->frame();
    finallyBVRect = bottomView->frame();
    CGFloat const width = finallyBVRect.size.width;
    std::int32_t type = options->type();
    // Repeats startAnimation's fallback, so a missing top view never reaches the cases that move
    // it.
    if (!topView && (type == TGNVAnimationTypeDefault || type == TGNVAnimationTypePopOut))
        type = type == TGNVAnimationTypeDefault ? TGNVAnimationTypeSlideInRight : TGNVAnimationTypeSlideOutRight;
    double duration = options->duration();
    std::function<void()> animations;
    std::function<void()> atEnd;
    switch (type) {
    case TGNVAnimationTypeSlideInRight:
        // Example: width 375 at x 0 starts at x 375 and animates back to 0.
        bottomView->setFrame(moved(finallyBVRect, width));
        duration = std::max(0.0, duration - kSlideInShortening);
        animations = [this] { bottomView->setFrame(finallyBVRect); };
        break;
    case TGNVAnimationTypeSlideOutRight:
        animations = [this, width] { bottomView->setFrame(moved(finallyBVRect, width)); };
        break;
    case TGNVAnimationTypePopOut:
        addDimming(kDimmedAlpha);
        // With width 375 the bottom view starts at x -93.75 with dimming 0.2, then animates to 0
        // with no dimming. The top view moves to x 375, the bottom view's right edge.
        bottomView->setFrame(moved(finallyBVRect, -width / 4));
        animations = [this] {
            bottomView->setFrame(finallyBVRect);
            m_dimming->setAlpha(0);
            topView->setFrame({ { finallyBVRect.origin.x + finallyBVRect.size.width, finallyTPRect.origin.y }, finallyTPRect.size });
        };
        atEnd = [this] { topView->setFrame(finallyTPRect); };
        break;
    // Covers type 0 and any unknown type. The top view starts its own width to the right. With
    // width 375 the bottom view animates to -93.75, and the end block moves it to -468.75.
    default:
        addDimming(0);
        topView->setFrame(moved(finallyTPRect, finallyTPRect.size.width));
        animations = [this, width] {
            topView->setFrame(finallyTPRect);
            m_dimming->setAlpha(kDimmedAlpha);
            bottomView->setFrame(moved(finallyBVRect, -width / 4));
        };
        atEnd = [this, width] {
            topView->setFrame(finallyTPRect);
            bottomView->setFrame(moved(finallyBVRect, -width / 4 - width));
        };
        break;
    }
    // Held weakly so the pending animation does not keep the object alive; the end block is
    // skipped once it is released, cleared or ended.
    Weak<TGNVAnimation> weak(this);
    uikit::UIView::animateWithDurationDelayOptions(duration, 0, uikit::UIViewAnimationOptionCurveEaseOut, animations,
        [weak, atEnd = std::move(atEnd)](bool) {
            auto self = weak.lock();
            if (!self || self->m_ended || !self->bottomView)
                return;
            if (atEnd)
                atEnd();
            self->finish();
        });
}

void TGNVAnimation::finish()
{
    m_ended = true;
    if (m_dimming)
        m_dimming->removeFromSuperview();
    m_dimming = nullptr;
    if (completionBlock) {
        // A copy is called, so the completion may clear completionBlock (for example through
        // clearAnimation) without destroying the function that is running.
        auto completion = completionBlock;
        completion(*this);
    }
}

void TGNVAnimation::clearAnimation()
{
    m_ended = true;
    if (m_dimming)
        m_dimming->removeFromSuperview();
    m_dimming = nullptr;
    // Hidden is only ever set, never unset, and a view is only removed when it had no superview
    // before the transition.
    auto restore = [](Ref<uikit::UIView> const& view, bool hidden, bool inSuperview, CGRect frame) {
        if (!view)
            return;
        if (hidden)
            view->setHidden(true);
        view->setFrame(frame);
        if (!inSuperview)
            view->removeFromSuperview();
    };
    restore(topView, topViewHidden, topViewInSuperview, finallyTPRect);
    restore(bottomView, bottomViewHidden, bottomViewInSuperview, finallyBVRect);
    topView = nullptr;
    bottomView = nullptr;
    completionBlock = nullptr;
    options = nullptr;
}
