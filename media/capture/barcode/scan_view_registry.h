#pragma once

// The barcode plugin's views, shared by every page's plugin: view id to scan view, and the id a
// script chose to the view id. A page's plugin reaches another page's views through it (a
// listener added from another page, the windows plugin placing a view by id). A script id stays
// after its view closes and then names nothing.
//
// Threading: changed on the main thread; liveViewId may be asked from any thread (the
// synchronous lookup by script id), so both tables are guarded.

#include "media/capture/barcode/tg_barcode_scan_view.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ScanViewRegistry {
public:
    static ScanViewRegistry& shared();
    // Test face: empties both tables, as a fresh process has them.
    static void reset();

    Ref<TGBarcodeScanView> view(std::string const& viewId) const;
    void add(std::string const& viewId, std::string const& scriptId, Ref<TGBarcodeScanView> view);
    Ref<TGBarcodeScanView> remove(std::string const& viewId);
    // Every view with its id, in id order.
    std::vector<std::pair<std::string, Ref<TGBarcodeScanView>>> all() const;
    // The view id the script id names while that view is registered.
    std::optional<std::string> liveViewId(std::string const& scriptId) const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, Ref<TGBarcodeScanView>> m_views;
    std::map<std::string, std::string> m_ids;
};
