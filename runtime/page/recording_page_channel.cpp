/*
 * Appends each channel call, with its arguments, to the list for its kind, so a test can read back
 * in order what was sent.
 */
#include "runtime/page/recording_page_channel.h"

namespace runtime {

void RecordingPageChannel::componentEvent(std::string const& ref, std::string const& type, foundation::Value const& params)
{
    m_componentEvents.push_back({ ref, type, params });
}

void RecordingPageChannel::globalEvent(std::string const& name, foundation::Value const& params)
{
    m_globalEvents.push_back({ name, params });
}

void RecordingPageChannel::callbackAnswer(std::string const& callbackId, foundation::Value const& result, bool keepAlive)
{
    m_callbackAnswers.push_back({ callbackId, result, keepAlive });
}

}
