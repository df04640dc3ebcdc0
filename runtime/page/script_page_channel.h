#pragma once

// The channel of a page whose script runs the page framework's script side (page_script.h):
// everything goes to the one page function at kPageReceivePath, as script values:
//   ("event", ref, type, params)            componentEvent
//   ("global", name, params)                globalEvent
//   ("answer", callbackId, result, keepAlive)  callbackAnswer
// `callPage` runs a page function with arguments; the owner binds it to the page's web engine,
// which passes the values through its own conversions, never as script text. Main thread
// only, like every channel.

#include "runtime/page/page_framework_channel.h"

#include <functional>

namespace runtime {

class ScriptPageChannel final : public PageFrameworkChannel {
public:
    using CallPage = std::function<void(std::string const& path, foundation::Value::Array arguments)>;
    explicit ScriptPageChannel(CallPage callPage) : m_callPage(std::move(callPage)) { }

    void componentEvent(std::string const& ref, std::string const& type, foundation::Value const& params) override;
    void globalEvent(std::string const& name, foundation::Value const& params) override;
    void callbackAnswer(std::string const& callbackId, foundation::Value const& result, bool keepAlive) override;

private:
    CallPage m_callPage;
};

}
