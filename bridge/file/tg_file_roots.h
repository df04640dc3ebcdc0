#pragma once

// The four roots of the script file system and what scripts may do with a system path.
// Scripts number them: 1 "PRIVATE_WWW" (the app's www, JTScriptRoot::www), 2
// "PRIVATE_DOCUMENTS" (the app's documents, doc), 3 "PUBLIC_DOCUMENTS" (documents) and 4
// "PUBLIC_DOWNLOADS" (downloads), the last two the runtime's. A path belongs to a root by whole
// components after normalisation and with links resolved (JTPathUtil's containment), so
// "/x/Documents2" is not inside "/x/Documents" and a link inside a root that leads out of it
// belongs to none.
//
// A plain value, taken from the app when the plugin is made or upgraded; safe to copy and to
// read from any thread.

#include "platform/objc/ref.h"
#include "runtime/paths/jt_path_context.h"
#include "runtime/paths/jt_path_util.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TMBCoreApp;

class TGFileRoots {
public:
    TGFileRoots() = default;
    static TGFileRoots fromApp(objc::Ref<TMBCoreApp> const& app);

    // The root scripts number so; none for a number outside 1 to 4.
    static std::optional<JTScriptRoot> rootNumbered(std::int64_t type);
    static int number(JTScriptRoot);
    static std::string_view name(JTScriptRoot);
    // Empty for a root without a folder.
    std::string const& path(JTScriptRoot) const;
    JTPathContext const& pathContext() const { return m_context; }

    // The root holding the path; none outside the roots.
    std::optional<JTScriptRoot> rootHolding(std::string_view sysPath) const;
    // Inside any root, the root itself included.
    bool allowRead(std::string_view sysPath) const;
    // Inside "_doc", "_documents" or "_downloads", and not a root itself.
    bool allowWrite(std::string_view sysPath) const;
    // The root whose path equals the text exactly.
    std::optional<JTScriptRoot> rootWithPath(std::string_view sysPath) const;

    // The path as the permission checks read it: "." and ".." resolved, no trailing "/".
    static std::string standardized(std::string_view sysPath);

private:
    JTPathContext m_context;
    std::array<std::string, 4> m_paths;
};
