#pragma once

// The four roots of the script file system and what scripts may do with a system path.
// Types: 1 "PRIVATE_WWW" (the app's www), 2 "PRIVATE_DOCUMENTS" (the app's documents),
// 3 "PUBLIC_DOCUMENTS" and 4 "PUBLIC_DOWNLOADS" (the runtime's). A path belongs to a root by
// whole components after normalisation and with links resolved (JTPathUtil's containment), so
// "/x/Documents2" is not inside "/x/Documents" and a link inside a root that leads out of it
// belongs to none.
//
// A plain value, taken from the app when the plugin is made or upgraded; safe to copy and to
// read from any thread.

#include "platform/objc/ref.h"
#include "runtime/paths/jt_path_context.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

class TMBCoreApp;

class TGFileRoots {
public:
    static constexpr int kFirstType = 1;
    static constexpr int kLastType = 4;

    TGFileRoots() = default;
    static TGFileRoots fromApp(objc::Ref<TMBCoreApp> const& app);

    // "Unkown File System" for a type outside 1 to 4.
    static std::string_view name(int type);
    // Empty for a type outside 1 to 4 or a root without a folder.
    std::string const& path(int type) const;
    JTPathContext const& pathContext() const { return m_context; }

    // The type of the root holding the path, 0 when none does.
    int typeOf(std::string_view sysPath) const;
    // Inside any root, the root itself included.
    bool allowRead(std::string_view sysPath) const;
    // Inside root 2, 3 or 4, and not a root itself.
    bool allowWrite(std::string_view sysPath) const;
    // The type whose root path equals the text exactly, else 0.
    int rootTypeEqualTo(std::string_view sysPath) const;

    // The path as the permission checks read it: "." and ".." resolved, no trailing "/".
    static std::string standardized(std::string_view sysPath);

private:
    JTPathContext m_context;
    std::array<std::string, 4> m_paths;
};
