/*
 * Gives scripts the four file roots and decides whether a system path may be read or written.
 * fromApp resolves each root's folder once, from the app's path context or from the runtime's
 * shared document and download folders, and stores it. The read and write checks normalise the
 * path and hand containment to JTPathUtil::rootOf, using the stored context.
 */
#include "bridge/file/tg_file_roots.h"

#include "runtime/app/tmb_core_app.h"

namespace {

// The roots in script order; every lookup by number, and every path fill and exact-path search,
// walks this array.
constexpr JTScriptRoot kRoots[] = { JTScriptRoot::www, JTScriptRoot::doc, JTScriptRoot::documents, JTScriptRoot::downloads };

std::size_t indexOf(JTScriptRoot root)
{
    // Indexes m_paths by the enumerator's underlying value.
    return static_cast<std::size_t>(root);
}

std::filesystem::path folderOf(JTScriptRoot root, JTPathContext const& context)
{
    switch (root) {
    case JTScriptRoot::www: return context.wwwPath;
    case JTScriptRoot::doc: return context.documentPath;
    case JTScriptRoot::documents: return JTPathUtil::runtimeDocumentPath();
    case JTScriptRoot::downloads: return JTPathUtil::runtimeDownloadPath();
    }
    return {};
}

}

TGFileRoots TGFileRoots::fromApp(objc::Ref<TMBCoreApp> const& app)
{
    TGFileRoots roots;
    // A null app leaves a default-constructed context, so the www and doc folders come from that
    // context.
    roots.m_context = app ? app->pathContext() : JTPathContext();
    for (auto root : kRoots)
        roots.m_paths[indexOf(root)] = folderOf(root, roots.m_context).string();
    return roots;
}

std::optional<JTScriptRoot> TGFileRoots::rootNumbered(std::int64_t type)
{
    for (auto root : kRoots) {
        // The numbering lives only in number(), so a value such as 0 or 5 matches nothing and
        // gives none.
        if (number(root) == type)
            return root;
    }
    return std::nullopt;
}

int TGFileRoots::number(JTScriptRoot root)
{
    switch (root) {
    case JTScriptRoot::www: return 1;
    case JTScriptRoot::doc: return 2;
    case JTScriptRoot::documents: return 3;
    case JTScriptRoot::downloads: return 4;
    }
    return 0;
}

std::string_view TGFileRoots::name(JTScriptRoot root)
{
    switch (root) {
    case JTScriptRoot::www: return "PRIVATE_WWW";
    case JTScriptRoot::doc: return "PRIVATE_DOCUMENTS";
    case JTScriptRoot::documents: return "PUBLIC_DOCUMENTS";
    case JTScriptRoot::downloads: return "PUBLIC_DOWNLOADS";
    }
    return {};
}

std::string const& TGFileRoots::path(JTScriptRoot root) const
{
    return m_paths[indexOf(root)];
}

std::string TGFileRoots::standardized(std::string_view sysPath)
{
    return JTPathUtil::standardizingPath(sysPath);
}

std::optional<JTScriptRoot> TGFileRoots::rootHolding(std::string_view sysPath) const
{
    return JTPathUtil::rootOf(standardized(sysPath), m_context);
}

bool TGFileRoots::allowRead(std::string_view sysPath) const
{
    return rootHolding(sysPath).has_value();
}

bool TGFileRoots::allowWrite(std::string_view sysPath) const
{
    auto const path = standardized(sysPath);
    auto const root = JTPathUtil::rootOf(path, m_context);
    // For a doc folder "/a/Docs", "/a/Docs/x.txt" passes, but "/a/Docs/" standardizes to
    // "/a/Docs", equals the root and is refused; anything under www is refused.
    return root && root != JTScriptRoot::www && path != standardized(this->path(*root));
}

std::optional<JTScriptRoot> TGFileRoots::rootWithPath(std::string_view sysPath) const
{
    for (auto root : kRoots) {
        // The comparison is textual and skips empty folders, so empty text never names a root.
        if (!path(root).empty() && path(root) == sysPath)
            return root;
    }
    return std::nullopt;
}
