#pragma once

// What a front end's player view does its own way. The one player view (video_play_view.h)
// holds a variant and asks it at each point where the script front end's view
// (native_player_variant.h) and the page component's (page_player_variant.h) part; another
// front end (a camera's preview, a room's remote video) is another variant. The variant keeps
// its front end's option record.
//
// Threading: main thread only. Lifetime: the view owns its variant.

#include "media/playback/video_options/video_play_options.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <optional>

class H5DanmakuManager;
class H5DanmuSwitchView;
class H5SwitchButton;
class H5UIDirectionGestureRecognizer;
class H5VideoBrightnessView;
class H5VideoPlayOverlayView;
class H5VideoVolumeView;
namespace uikit {
class UIColor;
}

class PlayerVariant {
public:
    // The points where a front end goes one way or the other.
    struct Choices {
        // Media. A source beginning with "/" is a file (else every source is a URL). The
        // player's own view follows the view by autoresizing (else it is laid out with the
        // view). The loading indicator leaves as the status bar turns and comes back at the next
        // frame (else each new frame brings it back at the new size). Autoplay comes at each
        // layout (else the front end starts it). Dropping the player stops and releases the
        // tick. A seek asked for before playback runs at once in the change to playing, and
        // only into a file (else on the turn after, into whatever plays).
        bool slashPathsAreFiles;
        bool playerViewAutoresizes;
        bool followsStatusBarRotation;
        bool autoplaysAtLayout;
        bool dropsTickWithPlayer;
        bool seeksAtOnceIntoPlayingFile;
        // Controls. The position text is centred. The mute button writes the record and gives
        // back the system volume (else silence or full volume, the record left alone). Every
        // single tap is reported first ("clickEvent"). The bar's show-or-hide test rounds to
        // whole points. The recognizers recognize together only with recognizers of scroll
        // views, never with a tap (else with every other). A volume pan shows at least 0.1 on
        // the panel (else nothing below 0.1).
        bool centresPositionText;
        bool muteFollowsSystemVolume;
        bool reportsTaps;
        bool roundsBarPosition;
        bool recognizesWithScrollViewsOnly;
        bool showsLowVolumeAsMinimum;
        // Full screen. The bars show as soon as it begins, and again from the layout step
        // (else from the layout step only). The delegate hears at once of entering and of
        // leaving and answers where the container goes (else it hears of entering after the
        // turn and of leaving at the end only).
        bool showsBarAsItEnters;
        bool reportsFullScreenAtOnce;
        // Options changed on a live view: the keys' case; a duration keeps its fraction (else
        // its whole seconds).
        OptionKeys optionKeys;
        bool durationKeepsFraction;
    };

    virtual ~PlayerVariant() = default;

    virtual Choices const& choices() const = 0;

    // The option record the view plays from.
    virtual VideoPlayOptions& options() = 0;
    // A value changed on a live view, as a boolean or a number; none for a kind the front end
    // does not take.
    virtual std::optional<bool> liveFlag(foundation::Value const&) const = 0;
    virtual std::optional<double> liveNumber(foundation::Value const&) const = 0;
    // For the options that take any value as a boolean.
    virtual bool looseFlag(foundation::Value const&, bool defaultValue) const = 0;

    // The satellites: the classes of the bar's switches, the seek and replay overlay, the pan
    // recognizer and the comment manager; the volume and brightness panels that every view of
    // the front end shares; the image view's selector that loads the poster; the slider's
    // tracks.
    virtual Ref<H5SwitchButton> makeSwitchButton() const = 0;
    virtual Ref<H5DanmuSwitchView> makeDanmuSwitchView() const = 0;
    virtual Ref<H5VideoPlayOverlayView> makeOverlayView() const = 0;
    virtual Ref<H5UIDirectionGestureRecognizer> makeDirectionGestureRecognizer() const = 0;
    virtual Ref<H5DanmakuManager> makeDanmakuManager() const = 0;
    virtual Ref<H5VideoVolumeView> volumePanel() const = 0;
    virtual Ref<H5VideoBrightnessView> brightnessPanel() const = 0;
    virtual char const* posterLoader() const = 0;
    virtual Ref<uikit::UIColor> sliderMinimumTrackColor() const = 0;
    virtual Ref<uikit::UIColor> sliderMaximumTrackColor() const = 0;

    // The hosting window's layout held (or let go) while full screen changes; a front end
    // without a hosting window does nothing.
    virtual void holdHostLayout(bool held) = 0;
};
