/*
 * Computes an app's folder layout once, at creation, and creates nothing on disk. The data, log
 * and doc folders lie under the app's storage path for its id. tmp is a per-id folder under the
 * runtime tmp path, and the download folder is the runtime's shared one.
 */
#include "runtime/app/tmb_core_app_info.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/paths/runtime_paths.h"

OBJC_DEFINE_CLASS(TMBCoreAppInfo)

void TMBCoreAppInfo::defineMethods(objc::ClassBuilder<TMBCoreAppInfo>& b)
{
    b.property("appID", &TMBCoreAppInfo::appID);
    b.property("name", &TMBCoreAppInfo::name);
    b.property("appPath", &TMBCoreAppInfo::appPath);
    b.property("wwwPath", &TMBCoreAppInfo::wwwPath);
    b.property("dataPath", &TMBCoreAppInfo::dataPath);
    b.property("logPath", &TMBCoreAppInfo::logPath);
    b.property("documentPath", &TMBCoreAppInfo::documentPath);
    b.property("downloadPath", &TMBCoreAppInfo::downloadPath);
    b.property("tmpPath", &TMBCoreAppInfo::tmpPath);
}

Ref<TMBCoreAppInfo> TMBCoreAppInfo::create(std::string appID, std::string name, Path appPath)
{
    auto info = objc::make<TMBCoreAppInfo>();
    // The storage path is derived from appID while appID is still intact; it is moved into the
    // object further down, so reading it after that move would use a moved-from string.
    Path const storage = runtime::appStoragePath(appID);
    info->m_dataPath = storage / "data";
    info->m_logPath = storage / "log";
    info->m_documentPath = storage / "doc";
    // Unlike the other folders, this path carries no app id, so every app gets the same download
    // folder.
    info->m_downloadPath = runtime::runtimeDownloadPath();
    info->m_tmpPath = runtime::runtimeTmpPath() / appID;
    info->m_appID = std::move(appID);
    info->m_name = std::move(name);
    info->m_appPath = std::move(appPath);
    return info;
}
