#pragma once

// The video page component: a native element a page places (element type as the app's manifest
// names it, class TGWXVideoComponent). From the element's attributes it builds its record
// (WXH5VideoPlaySetting; local sources become file URLs, the poster is mapped against the
// active app's folder), its player context (WXH5VideoContext) and, in the container the context
// gives as the component's view, the player view. One component is one player: the page places,
// sizes, shows and removes it.
//
// Exports (asynchronous, no answer): 51 play, 52 pause, 53 stop, 54 playbackRate: (a rate,
// only 0 or more), 55 seek: (seconds, only 0 or more), 56 sendDanmu: ({"text", "color",
// "time"}), 57 requestFullScreen: ({"direction": 0, 90 or anything else}; leaves full screen
// when in it), 58 exitFullScreen, 59 hideStatusBar, 60 showStatusBar (those two only while this
// player has the engine in full screen). Before the player view exists they change nothing.
//
// Events: "play", "pause", "ended", "timeupdate", "fullscreenchange", "waiting", "error",
// "fullscreenclick", "controlstoggle" and "click", each fired only while the page listens to it
// (addEvent:, removeEvent:), on a later turn; "play" and the others without parameters fire an
// empty dictionary. Other names are ignored.
//
// Children: a child of type "u-scalable" is shown over the picture and travels into full
// screen with it, where its layout node takes the screen's size (portrait or landscape) until
// the player leaves; children of any other type are not shown. Attribute changes reach the
// player view under their camel-case keys ("src" mapped like the source, "direction" as a
// code, "danmuList" replacing the waiting comments).
//
// Threading: main thread only. Lifetime: the page instance owns it; releasing it destroys the
// player, in full screen too (the engine's orientation, lock, home indicator and full screen
// come back).

#include "media/playback/video_component/wx_h5_video_context.h"
#include "media/playback/video_options/wx_h5_video_play_setting.h"
#include "runtime/page/wx_component.h"

#include <string>

class TGWXVideoComponent : public WXComponent {
    OBJC_CLASS(TGWXVideoComponent, WXComponent)
public:
    static constexpr char kCoverType[] = "u-scalable";
    static constexpr double kDefaultWidth = 300;
    static constexpr double kDefaultHeight = 225;

    static void defineMethods(objc::ClassBuilder<TGWXVideoComponent>&);

    TGWXVideoComponent() = default;
    ~TGWXVideoComponent() override;

    Ref<WXComponent> initWithRef(std::string const& ref, std::string const& type, Ref<foundation::NSDictionary> styles,
        Ref<foundation::NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> weexInstance) override;
    Ref<uikit::UIView> loadView() override;
    void viewDidLoad() override;
    void layoutDidFinish() override;
    void insertSubview(Ref<WXComponent> subcomponent, foundation::NSInteger index) override;
    void updateAttributes(Ref<foundation::NSDictionary> changes) override;
    void addEvent(std::string const& name) override;
    void removeEvent(std::string const& name) override;

    // Exports.
    void play();
    void pause();
    void stop();
    void playbackRate(Ref<NSObject> rate);
    void seek(Ref<NSObject> seconds);
    void sendDanmu(Ref<NSObject> comment);
    void requestFullScreen(Ref<NSObject> options);
    void exitFullScreen();
    void hideStatusBar();
    void showStatusBar();

    // "convertVideoUrlString:": a source beginning with "/", "_doc", "../" or "./" that names an
    // existing file of the active app's roots becomes that file's URL text; anything else
    // stays as it is.
    std::string convertVideoUrlString(std::string const& source) const;

    // The context's delegate.
    void sendEvent(std::string const& name, Ref<NSObject> params);
    void videoPlayerEnterFullScreen(long orientation) { fullscreenchange(true, orientation); }
    void videoPlayerExitFullScreen(long orientation) { fullscreenchange(false, orientation); }
    // "fullscreenchange:interfaceOrientation:": the cover's layout node to the screen's size
    // (width the shorter side in portrait, orientation 1, else the longer) or back.
    void fullscreenchange(bool entering, long orientation);

    Ref<WXH5VideoPlaySetting> setting() const { return m_setting; }
    Ref<WXH5VideoContext> videoContext() const { return m_videoContext; }
    Ref<WXComponent> subCoverView() const { return m_subCoverView.lock(); }
    CGSize initViewSize() const { return m_initViewSize; }
    // Whether the flag of that event is set.
    bool listensTo(std::string const& name) const;

private:
    // "VideoPlayer": the record, the mapped source and poster, the context.
    void VideoPlayer();
    void creatFrame();
    // Attribute changes, by camel-case key.
    void setOptions(Ref<foundation::NSDictionary> changes);
    void __sendDanmu(foundation::Value const& comment);
    Ref<WXH5VideoPlayView> playerView() const;
    bool* flagOf(std::string const& name);

    Ref<WXH5VideoPlaySetting> m_setting;
    bool m_isplay { false };
    bool m_ispause { false };
    bool m_isended { false };
    bool m_istimeupdate { false };
    bool m_isfullscreenchange { false };
    bool m_iswaiting { false };
    bool m_iserror { false };
    bool m_fullscreenclick { false };
    bool m_controlstoggle { false };
    bool m_click { false };
    CGSize m_initViewSize {};
    Ref<foundation::NSDictionary> m_pattributes;
    Ref<WXH5VideoContext> m_videoContext;
    Weak<WXComponent> m_subCoverView;
};
