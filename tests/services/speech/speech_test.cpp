/*
 * Tests the "Speech" plugin: how it picks an engine from the "extends" feature, how TGSpeechImp
 * parses recognition options, how TGSpeechSample's scripted events reach listeners and the start
 * callback, and how closing a page removes its listeners. The fixture registers the service and
 * sample classes in a fresh process. start() builds a TestApp with the plugin and the given
 * engines, call() asserts that an action was dispatched, and heard() collects the messages
 * recorded for one frame and callback id. TGSpeechSample::setScript fixes the timed events that
 * loop.advance then plays back.
 */
#include "platform/foundation/json.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/register_services_classes.h"
#include "services/speech/tg_speech.h"
#include "services/speech/tg_speech_sample.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <memory>

using foundation::Value;

namespace {

// The dereference assumes valid JSON, which every literal in this file is.
Value speechJSON(std::string_view text) { return *foundation::parseJson(text); }

class SpeechTest : public testsupport::FreshProcessFixture {
protected:
    SpeechTest()
    {
        services::registerServicesClasses();
        registerSpeechSampleClasses();
    }

    runtime::testing::TestApp& start(Value engines)
    {
        m_app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
            .plugins = { { "Speech", "TGSpeech" } },
            .features = Value::dictionary({ { "Speech", Value::dictionary({ { "extends", std::move(engines) } }) } }),
        });
        return *m_app;
    }

    void call(TMBCoreAppFrame& frame, std::string const& action, Value arguments)
    {
        // The assertion checks only that the action was dispatched; answers are read afterwards
        // through heard().
        ASSERT_TRUE(m_app->exec(frame, "Speech", action, std::move(arguments)));
    }

    std::vector<Value> heard(TMBCoreAppFrame& frame, std::string const& callbackId)
    {
        std::vector<Value> found;
        // Results are filtered by frame id as well as callback id, so two pages may use the same
        // id, as in APagesCloseRemovesOnlyItsListeners.
        for (auto const& result : m_app->recorder().resultsFor(frame.frameID(), callbackId))
            found.push_back(result.message());
        return found;
    }

    std::unique_ptr<runtime::testing::TestApp> m_app;
};

TEST_F(SpeechTest, FindsItsEngineByLowerCaseNameFallingBackToIfly)
{
    struct Case {
        char const* engines;
        char const* options;
        bool started;
    };
    for (auto const& c : {
             // The engine name is lower-cased before lookup, so "IFLY" finds "ifly".
             Case { R"({"ifly": "TGSpeechSample"})", R"({"engine": "IFLY"})", true },
             Case { R"({"sample": "TGSpeechSample"})", R"({"engine": "Sample"})", true },
             Case { R"({"ifly": "TGSpeechSample"})", R"({"engine": "nosuch"})", true },
             Case { R"({"ifly": "TGSpeechSample"})", R"({})", true },
             Case { R"({"sample": "TGSpeechSample"})", R"({"engine": "nosuch"})", false },
             Case { R"({"ifly": "TGSpeech"})", R"({})", false },
         }) {
        auto& app = start(speechJSON(c.engines));
        call(*app.mainFrame(), "startRecognize", Value::array({ "cb", speechJSON(c.options) }));
        auto plugin = app.mainFrame()->pluginHost().pluginNamed("Speech");
        auto speech = objc::ref_cast<TGSpeech>(*plugin);
        EXPECT_EQ(static_cast<bool>(speech->speechEngine()), c.started) << c.engines << " " << c.options;
        auto const answers = heard(*app.mainFrame(), "cb");
        if (c.started) {
            // A start that succeeds sends no immediate answer; results come later from the engine.
            EXPECT_TRUE(answers.empty());
        } else {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0], Value::dictionary({ { "code", 1 },
                { "message", "speech module is not added when packaging, please refer to the packaging guide of the speech module" } }));
        }
        // Each case builds a fresh app, so engines and answers do not carry over between cases.
        m_app.reset();
    }
}

TEST_F(SpeechTest, AStartWithoutOptionsAnswers61000)
{
    auto& app = start(speechJSON(R"({"ifly": "TGSpeechSample"})"));
    // Options that are not a dictionary are answered at once with code 61000.
    call(*app.mainFrame(), "startRecognize", Value::array({ "cb", "text" }));
    auto const answers = heard(*app.mainFrame(), "cb");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["code"], Value(61000));
}

TEST(SpeechOptions, TakeEachKeyOnlyInItsTypes)
{
    auto engine = objc::make<TGSpeechImp>();
    EXPECT_FALSE(engine->recognizeContinue());
    EXPECT_TRUE(engine->userInterface());
    EXPECT_TRUE(engine->punctuation());
    EXPECT_EQ(engine->engine(), "iFly");
    EXPECT_EQ(engine->service(), std::nullopt);
    EXPECT_EQ(engine->timeout(), 10000);
    EXPECT_EQ(engine->lang(), "zh-cn");
    EXPECT_EQ(engine->nbest(), 1);

    // Each key is converted in its own way: 1 turns "continue" on, the string "false" turns
    // "userInterface" off, 0 turns "punctuation" off, "300ms" gives 300 from its leading digits,
    // and 3.7 becomes 3.
    engine->parseOptions(speechJSON(R"({"continue": 1, "userInterface": "false", "punctuation": 0, "engine": "x",
        "service": "s", "timeout": "300ms", "lang": "en-us", "nbest": 3.7})"));
    EXPECT_TRUE(engine->recognizeContinue());
    EXPECT_FALSE(engine->userInterface());
    EXPECT_FALSE(engine->punctuation());
    EXPECT_EQ(engine->engine(), "x");
    EXPECT_EQ(engine->service(), "s");
    EXPECT_EQ(engine->timeout(), 300);
    EXPECT_EQ(engine->lang(), "en-us");
    EXPECT_EQ(engine->nbest(), 3);

    // Values of the wrong type are ignored: the string leaves "continue" on, the number leaves
    // "engine" as "x", null leaves "lang", and an array leaves "userInterface" off. The boolean
    // true gives a timeout of 1.
    engine->parseOptions(speechJSON(R"({"continue": "YES", "userInterface": [], "engine": 4, "lang": null, "timeout": true})"));
    EXPECT_TRUE(engine->recognizeContinue()) << "continue takes numbers only";
    EXPECT_FALSE(engine->userInterface());
    EXPECT_EQ(engine->engine(), "x");
    EXPECT_EQ(engine->lang(), "en-us");
    EXPECT_EQ(engine->timeout(), 1);
    // Options that are not a dictionary are accepted without effect; resetOptions then restores
    // every default.
    engine->parseOptions(Value("not options"));
    engine->resetOptions();
    EXPECT_EQ(engine->timeout(), 10000);
    EXPECT_EQ(engine->service(), std::nullopt);
}

TEST_F(SpeechTest, TheSampleReportsWhatItIsFedToEveryListenerOfThePage)
{
    // Events at 0.5, 1, 1.2 and 1.5 s all fall within the two seconds that the test advances.
    TGSpeechSample::setScript({
        { 0.5, SpeechSampleStep::Kind::Partial, "hel" },
        { 1, SpeechSampleStep::Kind::Final, "hello" },
        { 1.2, SpeechSampleStep::Kind::Volume, "", 40 },
        { 1.5, SpeechSampleStep::Kind::End },
    });
    auto& app = start(speechJSON(R"({"sample": "TGSpeechSample"})"));
    auto& page = *app.mainFrame();
    call(page, "addEventListener", Value::array({ "Recognizing", "partial" }));
    // Event names match without regard to case, so this registers "partial" for the recognizing
    // event a second time.
    call(page, "addEventListener", Value::array({ "recognizing", "partial" }));
    call(page, "addEventListener", Value::array({ "end", "end" }));
    call(page, "addEventListener", Value::array({ "volumeChange", "volume" }));
    // A listener with an empty event name is accepted and is never called.
    call(page, "addEventListener", Value::array({ "", "nothing" }));
    call(page, "startRecognize", Value::array({ "cb", speechJSON(R"({"engine": "sample"})") }));
    // A second start while the first is running is refused with 61003 and does not disturb the
    // first.
    call(page, "startRecognize", Value::array({ "again", speechJSON(R"({"engine": "sample"})") }));
    loop.advance(2);
    EXPECT_EQ(heard(page, "partial"), (std::vector<Value> { speechJSON(R"({"partialResult": "hel"})"), speechJSON(R"({"partialResult": "hel"})") }))
        << "a callback registered twice hears each event twice";
    EXPECT_EQ(heard(page, "volume"), std::vector<Value> { speechJSON(R"({"volume": 40})") });
    EXPECT_EQ(heard(page, "end"), std::vector<Value> { speechJSON(R"({})") });
    // The final result goes to the start callback, not to a listener.
    EXPECT_EQ(heard(page, "cb"), std::vector<Value> { speechJSON(R"({"result": "hello"})") });
    EXPECT_EQ(heard(page, "again").at(0)["code"], Value(61003));
}

TEST_F(SpeechTest, APagesCloseRemovesOnlyItsListeners)
{
    // The script fails at 1 s with code 61008, so every listener for "error" would hear it.
    TGSpeechSample::setScript({ { 1, SpeechSampleStep::Kind::Error, "", 61008 } });
    auto& app = start(speechJSON(R"({"sample": "TGSpeechSample"})"));
    auto other = app.openFrame("");
    call(*app.mainFrame(), "addEventListener", Value::array({ "error", "main" }));
    call(*other, "addEventListener", Value::array({ "error", "other" }));
    // Both pages' calls reach their own plugin; the listener of the other page is its own.
    call(*other, "startRecognize", Value::array({ "cb", speechJSON(R"({"engine": "sample"})") }));
    // The id is saved before the frame is closed, because the frame is released and its id is
    // needed afterwards.
    auto const otherID = other->frameID();
    call(*app.mainFrame(), "startRecognize", Value::array({ "cb", speechJSON(R"({"engine": "sample"})") }));
    app.app()->appWindow()->closeFrame(other, { "none", 0 });
    other = nullptr;
    // Draining the app finishes the close, removing the other page's listener before the scripted
    // error fires.
    app.runUntilIdle();
    loop.advance(2);
    EXPECT_EQ(heard(*app.mainFrame(), "main"), std::vector<Value> { speechJSON(R"({"code": 61008, "message": "Network connection error"})") });
    // The other page's listener heard nothing, since its page was closed before the error.
    EXPECT_TRUE(app.recorder().resultsFor(otherID, "other").empty());
}

}
