/*
 * Tests how a frame's updateSubNViews applies a list of entries to the native views it keeps. The
 * fixture puts three 40 by 40 views into the main frame under keys: one whose context is an
 * RTDrawSources, one with no context, and one with an empty view name. It also makes one view on
 * the window stack. The tests expect an entry to reach a view through its "id" matched against the
 * view's name, not its key. The entry's "styles" re-lay the view, and its "tags" become draw calls
 * that use the context to resolve files and fonts.
 */
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_image.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/window/native_view_draw_list.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace rtwindow {

// Answers every name, so that a test sees which of them the frame asked.
class RTDrawSources : public NSObject, public runtime::window::DrawListSources {
    OBJC_CLASS(RTDrawSources, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<RTDrawSources>&) { }
    RTDrawSources() = default;

    // Puts "/files/" in front of the name, so a test can see that a path was resolved: "f.ttf"
    // becomes "/files/f.ttf".
    std::optional<std::string> filePath(std::string const& scriptPath) const override { return "/files/" + scriptPath; }
    Ref<uikit::UIImage> bitmapImage(std::string const&) const override { return nullptr; }
    // The test expects "family of /files/f.ttf", which shows that this is handed the path filePath
    // already resolved, not the raw fontSrc.
    std::optional<std::string> fontFamily(std::string const& file) const override { return "family of " + file; }
};

}

OBJC_DEFINE_CLASS(rtwindow::RTDrawSources)

namespace {

using foundation::Value;

// The same four keys serve as a view's options and as an entry's "styles".
Value rect(double left, double top, double width, double height)
{
    return Value::dictionary({ { "left", left }, { "top", top }, { "width", width }, { "height", height } });
}

// A single red rect with no position is enough for any view an entry reaches to record one draw
// call.
Value filled() { return Value::array({ Value::dictionary({ { "tag", "rect" }, { "color", "#FF0000" } }) }); }

class FrameSubViews : public RuntimeFixture {
protected:
    void SetUp() override
    {
        startApp();
        frame = app->mainFrame();
        sources = objc::make<rtwindow::RTDrawSources>();
        kept = keep("card", "card-key", sources);
        plain = keep("plain", "plain-key", nullptr);
        unnamed = keep("", "unnamed-key", nullptr);
        // Made on the window stack rather than in the frame, so an entry naming "elsewhere" must
        // not reach it.
        elsewhere = app->app()->appWindow()->createNativeViewById("elsewhere-key", std::string("elsewhere"), {}, std::nullopt);
    }

    void TearDown() override
    {
        frame = nullptr;
        kept = plain = unnamed = elsewhere = nullptr;
        sources = nullptr;
        RuntimeFixture::TearDown();
    }

    // The view is named by jsId, which entries match, and stored under key, which they do not;
    // "card" and "card-key" differ on purpose.
    Ref<TGNativeView> keep(std::string const& jsId, std::string const& key, Ref<NSObject> context)
    {
        auto view = objc::make<TGNativeView>();
        view->setViewName(jsId);
        view->setContext(std::move(context));
        view->setOptions(rect(0, 0, 40, 40).asDictionary());
        frame->appendNView(view, key);
        return view;
    }

    // Sums over all four views, so a case that wrongly draws on any of them shows up.
    std::size_t drawnCalls() const
    {
        return kept->drawCalls().size() + plain->drawCalls().size() + unnamed->drawCalls().size() + elsewhere->drawCalls().size();
    }

    Ref<TMBCoreAppFrame> frame;
    Ref<rtwindow::RTDrawSources> sources;
    Ref<TGNativeView> kept, plain, unnamed, elsewhere;
};

TEST_F(FrameSubViews, EntriesThatNameNoViewOfTheFrameChangeNothing)
{
    struct Case {
        char const* name;
        Value entry;
    } const cases[] = {
        { "not a dictionary", Value("card") },
        { "an id that is not text", Value::dictionary({ { "id", 7 }, { "tags", filled() } }) },
        { "an empty id, which views without one have", Value::dictionary({ { "id", "" }, { "tags", filled() } }) },
        { "an unknown id", Value::dictionary({ { "id", "nobody" }, { "tags", filled() } }) },
        { "the id of a view the window stack keeps", Value::dictionary({ { "id", "elsewhere" }, { "tags", filled() } }) },
    };
    // Each case is sent alone; a width still at 40 shows that no styles were applied either.
    for (auto const& c : cases) {
        frame->updateSubNViews(Value::array({ c.entry }));
        EXPECT_EQ(drawnCalls(), 0u) << c.name;
        EXPECT_EQ(kept->frame().size.width, 40) << c.name;
    }
    // An argument that is not a list is ignored as a whole.
    frame->updateSubNViews(Value("not a list"));
    EXPECT_EQ(drawnCalls(), 0u);
}

TEST_F(FrameSubViews, AKeptViewIsRestyledAndDrawnWithWhatItsContextNames)
{
    auto const tags = Value::array({
        Value::dictionary({ { "tag", "rect" }, { "position", rect(0, 0, 10, 10) }, { "color", "#00FF00" } }),
        Value::dictionary({ { "tag", "font" }, { "text", "Hi" }, { "textStyles", Value::dictionary({ { "fontSrc", "f.ttf" } }) } }),
        Value::dictionary({ { "tag", "img" }, { "src", "p.png" } }),
        Value::dictionary({ { "tag", "input" }, { "id", "in" } }),
    });
    // The leading string is not a dictionary and is skipped, while the two entries after it still
    // apply.
    frame->updateSubNViews(Value::array({
        "skipped",
        Value::dictionary({ { "id", "card" }, { "styles", rect(5, 0, 60, 40) }, { "tags", tags } }),
        Value::dictionary({ { "id", "plain" }, { "tags", tags } }),
    }));

    // The styles rect(5, 0, 60, 40) turns into the frame origin (5, 0) and size (60, 40).
    EXPECT_EQ(kept->frame(), (CGRect { { 5, 0 }, { 60, 40 } })) << "restyled and laid out in the frame";
    auto const& calls = kept->drawCalls();
    ASSERT_EQ(calls.size(), 4u);
    // A rect tag draws with its position, its colour and a null third argument.
    EXPECT_EQ(calls[0].arguments, Value::array({ rect(0, 0, 10, 10), "#00FF00", nullptr }));
    EXPECT_EQ(calls[1].arguments[3]["family"], Value("family of /files/f.ttf"));
    EXPECT_EQ(calls[2].arguments[0], Value("/files/p.png"));
    // The input tag's options carry "wid", which is expected to be the ID of the frame that holds
    // the view.
    EXPECT_EQ(calls[3].arguments[1]["wid"], Value(frame->frameID())) << "inputs answer the frame's page";

    // Without a context that names things, what needs none still draws.
    auto const& plainCalls = plain->drawCalls();
    // The view with no context still gets one call per tag, four in all.
    ASSERT_EQ(plainCalls.size(), 4u);
    EXPECT_EQ(plainCalls[0].arguments[1], Value("#00FF00"));
    EXPECT_FALSE(plainCalls[1].arguments[3].asDictionary().contains("family"));
    // With no filePath to resolve "p.png", the image argument stays empty.
    EXPECT_EQ(plainCalls[2].arguments[0], Value());
    EXPECT_EQ(plain->frame().size.width, 40) << "no styles, no change";
}

}
