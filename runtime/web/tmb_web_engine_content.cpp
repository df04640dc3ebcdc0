// A web engine's content: pages from data, stopping, user content, resource rules, history and
// geometry.

#include "runtime/web/tmb_web_engine.h"

#include "platform/dispatch/main_thread_check.h"

void TMBWebEngine::loadData(std::vector<std::uint8_t> bytes, std::string mimeType, std::string encoding, std::string baseURL,
    LoadCompletion completion)
{
    VX_CHECK_MAIN_THREAD();
    // A closed engine answers the completion at once with a NoPage error, and nothing loads.
    if (m_closed) {
        if (completion)
            completion(foundation::Error { TMBWebEngineErrorDomain, TMBWebEngineNoPage, "the engine is closed" });
        return;
    }
    // The completion goes to beginLoad before the page starts loading; pageurl() then answers the
    // base URL as given.
    beginLoad(std::move(completion));
    m_pageURL = baseURL;
    m_page->loadData(bytes, mimeType, encoding, baseURL);
}

void TMBWebEngine::stopLoading()
{
    VX_CHECK_MAIN_THREAD();
    // The stop is counted before the closed check, so stopCount counts calls whether or not the
    // engine is closed.
    ++m_stops;
    if (!m_closed)
        m_page->stopLoading();
}

void TMBWebEngine::setUserContent(std::vector<std::string> styleSheets, std::vector<std::string> scripts)
{
    VX_CHECK_MAIN_THREAD();
    if (!m_closed)
        m_page->setUserContent(styleSheets, scripts);
}

void TMBWebEngine::setResourceRules(std::vector<runtime::ResourceRule> rules)
{
    VX_CHECK_MAIN_THREAD();
    if (!m_closed)
        m_page->setResourceRules(rules);
}

void TMBWebEngine::recordHistory(std::filesystem::path const& file)
{
    // A load started by navigate clears the flag here and adds no entry. For example, with [a,b,c]
    // at index 2, goBack loads b at index 1, and then loading d makes [a,b,d] at index 2.
    if (std::exchange(m_navigating, false))
        return;
    // Without this check, an empty history at index 0 would gain an empty path before the new
    // file.
    if (!m_history.empty())
        m_history.resize(m_historyIndex + 1);
    m_history.push_back(file);
    m_historyIndex = m_history.size() - 1;
}

void TMBWebEngine::navigate(std::size_t index)
{
    if (m_closed || !m_navigate || index >= m_history.size())
        return;
    m_historyIndex = index;
    // The flag is set before the handler runs, so the load it causes is not recorded as a new
    // entry.
    m_navigating = true;
    m_navigate(m_history[index]);
}

void TMBWebEngine::goBack()
{
    if (canGoBack())
        navigate(m_historyIndex - 1);
}

void TMBWebEngine::goForward()
{
    if (canGoForward())
        navigate(m_historyIndex + 1);
}

void TMBWebEngine::clearHistory()
{
    m_history.clear();
    m_historyIndex = 0;
    m_navigating = false;
}

CGRect TMBWebEngine::qnWebFrame() const { return m_webview->frame(); }
