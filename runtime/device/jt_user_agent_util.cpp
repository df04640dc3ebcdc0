/*
 * Holds the process's user agent under one mutex. An empty stored text reads as the default, which
 * is how setting "" puts the default back.
 */
#include "runtime/device/jt_user_agent_util.h"

#include <mutex>

namespace {

std::mutex g_mutex;
std::string g_userAgent;

}

std::string JTUserAgentUtil::currentUserAgent()
{
    std::lock_guard lock(g_mutex);
    return g_userAgent.empty() ? std::string(kDefaultUserAgent) : g_userAgent;
}

void JTUserAgentUtil::setCurrentUserAgent(std::string userAgent)
{
    std::lock_guard lock(g_mutex);
    g_userAgent = std::move(userAgent);
}
