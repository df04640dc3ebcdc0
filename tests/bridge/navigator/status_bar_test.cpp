/*
 * Tests of the navigator's status bar actions. RecordingCoreDelegate stands in as the engine's
 * delegate and records the style it is given and how often. The StatusBar fixture rebuilds the
 * engine around that delegate before each test. The tests cover how style names are read and
 * copied to the app's state, when a set is skipped, the light/dark answer, the background colour
 * text, the bar height and the immersed flag.
 */
#include "tests/bridge/navigator/navigator_fixture.h"

#include "platform/objc/class_builder.h"

// The shell's side of the engine's status bar: remembers the style it was given.
class RecordingCoreDelegate : public NSObject {
    OBJC_CLASS(RecordingCoreDelegate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<RecordingCoreDelegate>& b)
    {
        b.method("getStatusBarStyle", &RecordingCoreDelegate::getStatusBarStyle);
        b.method("setStatusBarStyle:", &RecordingCoreDelegate::setStatusBarStyle);
    }
    long getStatusBarStyle() { return style; }
    void setStatusBarStyle(long newStyle)
    {
        style = newStyle;
        // The count tells "not called" apart from "called with the style it already had".
        ++sets;
    }

    long style { 0 };
    int sets { 0 };
};
OBJC_DEFINE_CLASS(RecordingCoreDelegate)

namespace navigatortest {
namespace {

class StatusBar : public NavigatorFixture {
protected:
    StatusBar()
    {
        // The same app again, on an engine whose delegate is the recording shell.
        TMBCore::destoryEngine();
        // The old engine is destroyed first, so the new one is created with the recording
        // delegate.
        TMBCore::initEngineWihtOptions(nullptr, 0, shell);
        TMBCore::Instance()->start();
        // Running until idle lets the restarted engine settle before any test calls the navigator.
        app.runUntilIdle();
    }

    Ref<RecordingCoreDelegate> shell = objc::make<RecordingCoreDelegate>();
};

TEST_F(StatusBar, SetStatusBarStyleReadsTheKnownNamesAndCopiesTheStyleToTheApp)
{
    struct Case {
        Value text;
        long style;
        int sets;
    };
    shell->style = 3;
    // Names are trimmed and matched without regard to case. light, BlackOpaque and
    // BlackTranslucent set 1, and Default and DARK set 0. An unknown name sets nothing, yet the
    // app's style still becomes the delegate's current 3.
    for (auto const& c : std::vector<Case> {
             { "  light ", 1, 1 },
             { "UIStatusBarStyleDefault", 0, 1 },
             { "uistatusbarstyleblackopaque", 1, 1 },
             { "UIStatusBarStyleBlackTranslucent", 1, 1 },
             { "DARK", 0, 1 },
             { "purple", 3, 0 },
         }) {
        SCOPED_TRACE(c.text.asString());
        shell->style = 3;
        shell->sets = 0;
        // The app's style is reset to -1 so each case shows what was copied into it.
        appState().statusBarStyle = -1;
        exec("setStatusBarStyle", Value::array({ c.text }));
        EXPECT_EQ(shell->style, c.style);
        EXPECT_EQ(shell->sets, c.sets);
        EXPECT_EQ(appState().statusBarStyle, c.style);
    }
}

TEST_F(StatusBar, SetStatusBarStyleDoesNothingForAVisibleCoreWindowBarOrANonString)
{
    appState().statusBarStyle = -1;
    exec("setStatusBarStyle", Value::array({ 1 }));
    engineState().coreWindowBarVisible = true;
    exec("setStatusBarStyle", Value::array({ "light" }));
    EXPECT_EQ(shell->sets, 0);
    // Unlike an unknown name, these cases copy nothing, so the app keeps -1.
    EXPECT_EQ(appState().statusBarStyle, -1);
}

TEST_F(StatusBar, GetStatusBarStyleIsLightForStyles1And2)
{
    for (long style : { 0L, 1L, 2L, 3L }) {
        shell->style = style;
        // Styles 1 and 2 read as "light"; 0 and 3 read as "dark".
        EXPECT_EQ(sync("getStatusBarStyle"), Value(style == 1 || style == 2 ? "light" : "dark")) << style;
    }
}

TEST_F(StatusBar, BackgroundColourRoundTripsAsCSSText)
{
    EXPECT_TRUE(sync("getStatusBarBackground").isNull());
    exec("setStatusBarBackground", Value::array({ "#FF8000" }));
    // The colour comes back as lower-case hex.
    EXPECT_EQ(sync("getStatusBarBackground"), Value("#ff8000"));
    exec("setStatusBarBackground", Value::array({ "rgba(0, 0, 255, 0.5)" }));
    // The alpha of an rgba colour is dropped.
    EXPECT_EQ(sync("getStatusBarBackground"), Value("#0000ff"));
    exec("setStatusBarBackground", Value::array({ "not a colour" }));
    exec("setStatusBarBackground", Value::array({ 255 }));
    // Unreadable text and a non-string leave the last colour in place.
    EXPECT_EQ(sync("getStatusBarBackground"), Value("#0000ff"));
}

TEST_F(StatusBar, HeightIsTheRootInsetOrTheModelsBarHeight)
{
    struct Case {
        double rootTop;
        long deviceType;
        std::int64_t height;
    };
    // A root top inset wins and is truncated to a whole number, so 47.8 gives 47. Without it,
    // device types 16 and 30 give 44, and types 31, 15 and 0 give 20.
    for (auto const& c : std::vector<Case> { { 47.8, 0, 47 }, { 0, 16, 44 }, { 0, 30, 44 }, { 0, 31, 20 }, { 0, 15, 20 }, { 0, 0, 20 } }) {
        SCOPED_TRACE(c.deviceType);
        engineState().rootViewEdgeInsets.top = c.rootTop;
        engineState().deviceType = c.deviceType;
        EXPECT_EQ(sync("getStatusbarHeight"), Value(c.height));
    }
}

TEST_F(StatusBar, ImmersedUnlessTheCoreWindowShowsItsBar)
{
    struct Case {
        std::optional<bool> barVisible;
        long statusBarMode;
        bool immersed;
    };
    // The bar counts as immersed when the mode is 2 and the core window's bar is not known to be
    // visible; an unset value counts as not visible.
    for (auto const& c : std::vector<Case> { { std::nullopt, 2, true }, { false, 2, true }, { true, 2, false }, { std::nullopt, 0, false } }) {
        engineState().coreWindowBarVisible = c.barVisible;
        appState().statusBarMode = c.statusBarMode;
        EXPECT_EQ(sync("isImmersedStatusbar"), Value(c.immersed));
    }
}

}
}
