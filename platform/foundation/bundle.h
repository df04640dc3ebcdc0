#pragma once

// A bundle: a folder with an Info.plist (XML or binary), resources, and localized resources
// and strings tables in "<language>.lproj" folders.
//
// Threading: a bundle may be used from any thread at once. Its Info.plist is read when the
// bundle is made; strings tables are read on first use and kept. Bundles are shared: the
// main bundle stays alive for anyone holding it after the host replaces it.

#include "platform/foundation/strings_table.h"
#include "platform/foundation/value.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class NSBundle {
    struct Token { };

public:
    using Path = std::filesystem::path;

    // Until the host or a test sets one: the folder of the running program.
    static std::shared_ptr<NSBundle const> mainBundle();
    static void setMainBundlePath(Path const&);
    // Null when the path is not a folder.
    static std::shared_ptr<NSBundle const> bundleWithPath(Path const&);

    // The folder of the running program: the main bundle until one is set, and where the
    // host's own resources lie beside it.
    static Path programFolder();

    // Process-wide, the device's languages in the user's order ("zh-Hans-CN", "en-US", ...): the
    // host sets them from the simulated device; {"en"} until set, and an empty list is {"en"}.
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::vector<std::string>);
    // The first of them; setting it makes it the only one.
    static std::string preferredLanguage();
    static void setPreferredLanguage(std::string);
    // Back to {"en"}.
    static void resetPreferredLanguages();
    // Each preferred language followed by its shorter forms ("zh-Hans-CN", "zh-Hans", "zh"),
    // each once: the order in which localized tables are looked for.
    static std::vector<std::string> preferredLanguageForms();

    NSBundle(Token, Path);

    Path const& bundlePath() const { return m_path; }
    // "builtInPlugInsPath": the folder of the app's extensions, "PlugIns" inside the bundle
    // (it need not exist).
    Path builtInPlugInsPath() const { return m_path / "PlugIns"; }
    // "CFBundleIdentifier" of the Info.plist; empty when it has none.
    std::string const& bundleIdentifier() const;
    // Empty when the Info.plist is missing or unreadable.
    Value::Dictionary const& infoDictionary() const { return m_info; }
    // The "InfoPlist" strings table of the first localization that has one (see localizedString
    // for their order), its keys sorted; empty when none has.
    Value::Dictionary localizedInfoDictionary() const;
    // The localized value from the "InfoPlist" table first, as on the device; null when absent.
    Value objectForInfoDictionaryKey(std::string_view key) const;

    // `type` is the extension with or without its dot; empty when `name` carries its own.
    // Looks in the subdirectory first, then in it inside each localization folder (see
    // localizedString for their order). A folder is a resource too: ("vi", "lproj") is the
    // Vietnamese localization folder, looked for at the top only. A name or subdirectory that
    // leads out of the bundle finds nothing.
    std::optional<Path> pathForResource(std::string_view name, std::string_view type,
                                        std::string_view subdirectory = {}) const;

    // From "<language>.lproj/<table>.strings" ("Localizable" when `table` is empty). The
    // tables are searched for each preferred language and its shorter forms ("zh-Hans-CN",
    // "zh-Hans", "zh"), the development region of the Info.plist and "Base", in that order. A missing key answers
    // `value`, or the key itself when `value` is empty.
    std::string localizedString(std::string_view key, std::string_view value = {},
                                std::string_view table = {}) const;

private:
    std::vector<std::string> localizationOrder() const;
    // Null when the table is missing or unreadable (the reason goes to the system log).
    std::shared_ptr<StringsTable const> table(std::string const& localization, std::string_view name) const;
    std::optional<std::string> lookUp(std::string_view key, std::string_view table) const;

    Path m_path;
    Value::Dictionary m_info;

    mutable std::mutex m_mutex;
    // Keyed by "<localization>/<table>".
    mutable std::map<std::string, std::shared_ptr<StringsTable const>, std::less<>> m_tables;
};

}
