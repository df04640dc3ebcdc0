/*
 * Turns each channel call into one call of the page function at kPageReceivePath. A leading tag
 * string names the kind of message, and the call's own values follow it in order.
 */
#include "runtime/page/script_page_channel.h"

#include "runtime/page/page_script.h"

namespace runtime {

void ScriptPageChannel::componentEvent(std::string const& ref, std::string const& type, foundation::Value const& params)
{
    m_callPage(kPageReceivePath, { "event", ref, type, params });
}

void ScriptPageChannel::globalEvent(std::string const& name, foundation::Value const& params)
{
    m_callPage(kPageReceivePath, { "global", name, params });
}

void ScriptPageChannel::callbackAnswer(std::string const& callbackId, foundation::Value const& result, bool keepAlive)
{
    m_callPage(kPageReceivePath, { "answer", callbackId, result, keepAlive });
}

}
