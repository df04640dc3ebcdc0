/*
 * Keeps the process-wide tables behind one mutex: each lookup and change takes the lock, and
 * references are copied or moved out so that callers use the views after it is released.
 */
#include "media/capture/barcode/scan_view_registry.h"

ScanViewRegistry& ScanViewRegistry::shared()
{
    static ScanViewRegistry registry;
    return registry;
}

void ScanViewRegistry::reset()
{
    // Swapping into a local empties both tables in one locked step, while the views stay alive
    // until after the unlock.
    std::map<std::string, Ref<TGBarcodeScanView>> views;
    {
        auto& registry = shared();
        std::lock_guard lock(registry.m_lock);
        views.swap(registry.m_views);
        registry.m_ids.clear();
    }
    // Released outside the lock: a view's release stops its capture.
    for (auto& [id, view] : views)
        view->removeFromSuperview();
}

Ref<TGBarcodeScanView> ScanViewRegistry::view(std::string const& viewId) const
{
    std::lock_guard lock(m_lock);
    auto const found = m_views.find(viewId);
    return found == m_views.end() ? nullptr : found->second;
}

void ScanViewRegistry::add(std::string const& viewId, std::string const& scriptId, Ref<TGBarcodeScanView> view)
{
    std::lock_guard lock(m_lock);
    // An id that is already there is overwritten: its earlier view reference is dropped, and the
    // script id now names the new view id.
    m_views[viewId] = std::move(view);
    m_ids[scriptId] = viewId;
}

Ref<TGBarcodeScanView> ScanViewRegistry::remove(std::string const& viewId)
{
    std::lock_guard lock(m_lock);
    auto const found = m_views.find(viewId);
    if (found == m_views.end())
        return nullptr;
    // Only the view table changes: the script id still names this view id, and liveViewId returns
    // nothing for it from now on.
    auto view = std::move(found->second);
    m_views.erase(found);
    return view;
}

std::vector<std::pair<std::string, Ref<TGBarcodeScanView>>> ScanViewRegistry::all() const
{
    std::lock_guard lock(m_lock);
    // A copy taken under the lock, in the map's id order.
    return { m_views.begin(), m_views.end() };
}

std::optional<std::string> ScanViewRegistry::liveViewId(std::string const& scriptId) const
{
    std::lock_guard lock(m_lock);
    auto const id = m_ids.find(scriptId);
    // Both checks are needed because remove leaves m_ids entries behind; if a view is later added
    // under the same view id, the old script id becomes live again.
    if (id == m_ids.end() || !m_views.contains(id->second))
        return std::nullopt;
    return id->second;
}
