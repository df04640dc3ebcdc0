#pragma once

// A plugin for runtime tests. Every hook it receives goes to a process-wide log, and live
// instances are counted, so tests see hook order and when plugins are released. Actions:
//   stream: [cb]         two keep-callback results {"n": 1}, {"n": 2}, then a final "done"
//   fail: [cb, code]     toErrorCallback with the code (code 7 has this plugin's own text)
//   remember: ...        keeps the TGMethod for the test to read
//   watchPosition: ...   and clearWatch: ... the same: watches the test answers itself
//   raw: [text]          answers the text's bytes as they stand
//   answer: []           answers nextAnswer() (nil unless a test set it)
//   explode: []          raises an objc::Exception
//   closeApp: []         closes the plugin's app at once, inside the call
// Main thread only.

#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

#include <ostream>
#include <string>
#include <vector>

class RTRecordingPlugin : public TGPlugin {
    OBJC_CLASS(RTRecordingPlugin, TGPlugin)
public:
    struct HookCall {
        std::string plugin;
        std::string frameID;
        std::string hook;
        // The frame a frame hook was about; empty for the others.
        std::string about;

        bool operator==(HookCall const&) const = default;
        friend void PrintTo(HookCall const& call, std::ostream* out)
        {
            *out << call.plugin << "@" << call.frameID << " " << call.hook << " " << call.about;
        }
    };

    static void defineMethods(objc::ClassBuilder<RTRecordingPlugin>&);
    static std::vector<HookCall>& hookLog();
    static int liveCount();
    static Ref<TGMethod>& lastMethod();
    static Ref<foundation::NSData>& nextAnswer();

    RTRecordingPlugin();
    ~RTRecordingPlugin() override;

    void stream(Ref<TGMethod>);
    void fail(Ref<TGMethod>);
    void remember(Ref<TGMethod>);
    Ref<foundation::NSData> raw(Ref<TGMethod>);
    Ref<foundation::NSData> answer(Ref<TGMethod>);
    void explode(Ref<TGMethod>);
    Ref<foundation::NSData> closeApp(Ref<TGMethod>);

    std::string errorMsgWithCode(std::int64_t code) override;

    void onAppStarted(Ref<foundation::NSDictionary>) override;
    void onAppClose() override;
    void onAppEnterBackground() override;
    void onAppEnterForeground() override;
    void onReset() override;
    void onAppUpgradesNoClose() override;
    void onAppFrameWillClose(Ref<TMBCoreAppFrame>) override;
    void onAppFrameDidShow(Ref<TMBCoreAppFrame>) override;
    void onAppFrameDidHidden(Ref<TMBCoreAppFrame>) override;
    void onNeedLayout() override;

private:
    void record(std::string hook, Ref<TMBCoreAppFrame> const& about = nullptr);
};

// A class that is not a plugin, for the host's refusal.
class RTNotAPlugin : public NSObject {
    OBJC_CLASS(RTNotAPlugin, NSObject)
};

void registerTestPluginClasses();
