#include "bridge/file/tg_file_roots.h"

#include "runtime/app/tmb_core_app.h"
#include "runtime/paths/jt_path_util.h"

namespace {

// The type of a root by its script name, which JTPathUtil answers first in a script path.
int typeOfScriptRoot(std::string_view h5Path)
{
    auto root = h5Path.substr(0, h5Path.find('/'));
    if (root == JTPathUtil::kWwwRoot)
        return 1;
    if (root == JTPathUtil::kDocRoot)
        return 2;
    if (root == JTPathUtil::kDocumentsRoot)
        return 3;
    if (root == JTPathUtil::kDownloadsRoot)
        return 4;
    return 0;
}

}

TGFileRoots TGFileRoots::fromApp(objc::Ref<TMBCoreApp> const& app)
{
    TGFileRoots roots;
    roots.m_context = app ? app->pathContext() : JTPathContext();
    roots.m_paths = {
        roots.m_context.wwwPath.string(),
        roots.m_context.documentPath.string(),
        JTPathUtil::runtimeDocumentPath().string(),
        JTPathUtil::runtimeDownloadPath().string(),
    };
    return roots;
}

std::string_view TGFileRoots::name(int type)
{
    switch (type) {
    case 1: return "PRIVATE_WWW";
    case 2: return "PRIVATE_DOCUMENTS";
    case 3: return "PUBLIC_DOCUMENTS";
    case 4: return "PUBLIC_DOWNLOADS";
    default: return "Unkown File System";
    }
}

std::string const& TGFileRoots::path(int type) const
{
    static std::string const none;
    return type >= kFirstType && type <= kLastType ? m_paths[type - 1] : none;
}

std::string TGFileRoots::standardized(std::string_view sysPath)
{
    return JTPathUtil::standardizingPath(sysPath);
}

int TGFileRoots::typeOf(std::string_view sysPath) const
{
    auto h5Path = JTPathUtil::relativePath(standardized(sysPath), m_context);
    return h5Path ? typeOfScriptRoot(*h5Path) : 0;
}

bool TGFileRoots::allowRead(std::string_view sysPath) const
{
    return typeOf(sysPath) != 0;
}

bool TGFileRoots::allowWrite(std::string_view sysPath) const
{
    auto path = standardized(sysPath);
    auto h5Path = JTPathUtil::relativePath(path, m_context);
    if (!h5Path || typeOfScriptRoot(*h5Path) < 2)
        return false;
    // A root itself answers "<root>/".
    return h5Path->find('/') + 1 != h5Path->size();
}

int TGFileRoots::rootTypeEqualTo(std::string_view sysPath) const
{
    for (int type = kFirstType; type <= kLastType; ++type) {
        if (!path(type).empty() && path(type) == sysPath)
            return type;
    }
    return 0;
}
