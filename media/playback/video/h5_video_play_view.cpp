/*
 * Implements the placed view mostly by delegation. Construction makes the inner VideoPlayView, and
 * nearly every request, delegate access and layout call is forwarded to it. The setting is in
 * place before build, which receives a variant made from that setting and this view, and also this
 * view as its placed view. Frame changes are reported to the inner view and bounds changes resize
 * it. The runtime's layout hook tells the delegate between laying out the player and preparing
 * autoplay.
 */
#include "media/playback/video/h5_video_play_view.h"

#include "media/playback/video/h5_video_play_view_delegate.h"
#include "media/playback/video/native_player_variant.h"
#include "platform/foundation/boxing.h"
#include "platform/objc/optional_send.h"
#include "runtime/engine/tmb_core.h"

OBJC_DEFINE_CLASS(H5VideoPlayView)

void H5VideoPlayView::defineMethods(objc::ClassBuilder<H5VideoPlayView>& b)
{
    // Registers the shared request selectors; each maps to one of the forwarding methods at the
    // end of this file.
    VideoPlayView::defineRequests(b);
    b.method("initWithFrame:withSetting:withStyles:", &H5VideoPlayView::initWithBoxedStyles);
    // Exposed as a property; the getter yields null once the weakly held window is gone.
    b.property("appFrame", &H5VideoPlayView::appFrame, &H5VideoPlayView::setAppFrame);
    b.method("qn_setHidden:", &H5VideoPlayView::qn_setHidden);
    b.method("onLayout_", &H5VideoPlayView::onLayout_);
    b.method("updateLayout", &H5VideoPlayView::updateLayout);
}

// The inner view exists from construction on, so the forwarding methods can dereference m_playView
// even before initWithFrame.
H5VideoPlayView::H5VideoPlayView()
    : m_playView(objc::make<VideoPlayView>())
{
}

Ref<H5VideoPlayView> H5VideoPlayView::initWithFrame(CGRect frame, Ref<H5VideoPlaySetting> setting, foundation::Value::Dictionary styles)
{
    addSubview(m_playView);
    TMBNView::initWithFrame(frame, std::move(styles), nullptr);
    // A null setting is replaced by a default one, so m_setting is never null after init.
    m_setting = setting ? std::move(setting) : objc::make<H5VideoPlaySetting>();
    m_playView->build(std::make_unique<NativePlayerVariant>(m_setting, *this), *this);
    return Ref<H5VideoPlayView>(this);
}

Ref<H5VideoPlayView> H5VideoPlayView::initWithBoxedStyles(CGRect frame, Ref<H5VideoPlaySetting> setting, Ref<NSObject> styles)
{
    // Unboxes the styles object into a dictionary so the selector's form can share the typed
    // initialiser.
    return initWithFrame(frame, std::move(setting), foundation::unbox(styles.get()).asDictionary());
}

void H5VideoPlayView::setFrame(CGRect frame)
{
    // An unchanged frame returns early, so placedFrameDidChange runs only on a real change.
    if (frame == this->frame())
        return;
    TMBNView::setFrame(frame);
    m_playView->placedFrameDidChange();
}

void H5VideoPlayView::setBounds(CGRect bounds)
{
    TMBNView::setBounds(bounds);
    // The inner view always fills the bounds from the origin: bounds (5,5,320,180) give it
    // (0,0,320,180).
    m_playView->setFrame({ {}, bounds.size });
}

void H5VideoPlayView::onLayout_()
{
    m_playView->layoutPlayerView();
    // The delegate hears onLayout_: only if it responds to it. This is where H5VideoContext moves
    // the view into its container, and it happens after the player is laid out but before autoplay
    // is prepared.
    objc::sendIfResponds(delegate().get(), h5video::kOnLayout, Ref<NSObject>(this));
    m_playView->prepareAutoPlay();
}

// The inner view resets both bars to hidden and lays them out again.
void H5VideoPlayView::updateLayout() { m_playView->doBottomBarConstraint(); }

void H5VideoPlayView::qn_setHidden(bool hidden)
{
    setHidden(hidden);
    m_playView->placedViewHiddenChanged(hidden);
}

void H5VideoPlayView::preventHostLayout(bool prevented)
{
    // Run mode 3 is the one in which the hosting window must not lay out meanwhile.
    constexpr int kRunModeWithoutLayout = 3;
    auto core = TMBCore::Instance();
    // Does nothing without a runtime core, outside run mode 3, or once the hosting window is gone.
    if (!core || core->runMode() != kRunModeWithoutLayout)
        return;
    if (auto frame = appFrame())
        frame->setPreventLayout(prevented);
}

// The player's requests.

Ref<NSObject> H5VideoPlayView::delegate() const { return m_playView->delegate(); }

void H5VideoPlayView::setDelegate(Ref<NSObject> delegate) { m_playView->setDelegate(std::move(delegate)); }

void H5VideoPlayView::play() { m_playView->play(); }

void H5VideoPlayView::pause() { m_playView->pause(); }

void H5VideoPlayView::stop() { m_playView->stop(); }

void H5VideoPlayView::seek(float seconds) { m_playView->seek(seconds); }

void H5VideoPlayView::playbackReate(float rate) { m_playView->playbackReate(rate); }

bool H5VideoPlayView::__play() { return m_playView->__play(); }

void H5VideoPlayView::__pause() { m_playView->__pause(); }

void H5VideoPlayView::destroy() { m_playView->destroy(); }

void H5VideoPlayView::createPlayView() { m_playView->createPlayView(); }

void H5VideoPlayView::destroyPlayView() { m_playView->destroyPlayView(); }

void H5VideoPlayView::requestFullScreen(long direction) { m_playView->requestFullScreen(direction); }

void H5VideoPlayView::exitFullScreenForjs() { m_playView->exitFullScreenForjs(); }
