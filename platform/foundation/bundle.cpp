/*
 * Process-wide state, the main bundle and the preferred languages, lives in one function-local
 * Globals under its mutex; each bundle guards its own cache of strings tables. A bundle reads its
 * Info.plist once, in its constructor. Every localized lookup walks localizationOrder, built from
 * preferredLanguageForms, the development region and "Base". For each localization it asks table,
 * which reads and parses the .strings file on first use and caches the result, missing tables
 * included.
 */
#include "platform/foundation/bundle.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/system_log.h"

#include <algorithm>

namespace foundation {
namespace {

constexpr std::string_view logCategory = "bundle";

struct Globals {
    std::mutex mutex;
    std::shared_ptr<NSBundle const> mainBundle;
    std::vector<std::string> preferredLanguages { "en" };
};

Globals& globals()
{
    // Built on first use; C++ runs this initialization once even when threads race to it.
    static Globals instance;
    return instance;
}

Value::Dictionary readInfo(std::filesystem::path const& folder)
{
    auto& files = NSFileManager::defaultManager();
    auto path = folder / "Info.plist";
    // A missing Info.plist is normal for a plain folder and is not logged; only an unreadable or
    // non-dictionary one is.
    if (!files.fileExistsAtPath(path))
        return {};
    auto info = valueFromPlistFile(path);
    if (!info || !info->isDictionary()) {
        SystemLog::write(SystemLog::Level::error, logCategory,
                         path.string() + " unreadable: " + (info ? "not a dictionary" : info.error().description()));
        return {};
    }
    return info->asDictionary();
}

}

NSBundle::Path NSBundle::programFolder()
{
    std::error_code ignored;
    // The link to the running executable under /proc; when it cannot be read, the current
    // directory is used.
    auto program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return program.empty() ? std::filesystem::current_path(ignored) : program.parent_path();
}

NSBundle::NSBundle(Token, Path path) : m_path(std::move(path)), m_info(readInfo(m_path)) { }

std::shared_ptr<NSBundle const> NSBundle::mainBundle()
{
    auto& state = globals();
    std::lock_guard lock(state.mutex);
    if (!state.mainBundle)
        state.mainBundle = std::make_shared<NSBundle const>(Token {}, programFolder());
    return state.mainBundle;
}

void NSBundle::setMainBundlePath(Path const& path)
{
    // The new bundle, its Info.plist already read, is built before the lock is taken, so reading
    // the file never holds up other users of the globals.
    auto bundle = std::make_shared<NSBundle const>(Token {}, path);
    auto& state = globals();
    std::lock_guard lock(state.mutex);
    state.mainBundle = std::move(bundle);
}

std::shared_ptr<NSBundle const> NSBundle::bundleWithPath(Path const& path)
{
    bool isDirectory = false;
    if (!NSFileManager::defaultManager().fileExistsAtPath(path, &isDirectory) || !isDirectory)
        return nullptr;
    return std::make_shared<NSBundle const>(Token {}, path);
}

std::vector<std::string> NSBundle::preferredLanguages()
{
    auto& state = globals();
    std::lock_guard lock(state.mutex);
    return state.preferredLanguages;
}

void NSBundle::setPreferredLanguages(std::vector<std::string> languages)
{
    // Never stored empty, so preferredLanguage's front() always has an element.
    if (languages.empty())
        languages = { "en" };
    auto& state = globals();
    std::lock_guard lock(state.mutex);
    state.preferredLanguages = std::move(languages);
}

std::string NSBundle::preferredLanguage() { return preferredLanguages().front(); }

void NSBundle::setPreferredLanguage(std::string language) { setPreferredLanguages({ std::move(language) }); }

void NSBundle::resetPreferredLanguages() { setPreferredLanguages({}); }

std::vector<std::string> NSBundle::preferredLanguageForms()
{
    std::vector<std::string> forms;
    // "zh-Hans-CN" is found in "zh-Hans.lproj" before "zh.lproj", as on the device.
    for (auto language : preferredLanguages()) {
        while (!language.empty()) {
            if (std::find(forms.begin(), forms.end(), language) == forms.end())
                forms.push_back(language);
            // Both "-" and "_" separate parts; with {"zh-Hans-CN", "zh-TW"} the forms are
            // zh-Hans-CN, zh-Hans, zh, zh-TW, the second "zh" skipped.
            auto const cut = language.find_last_of("-_");
            language.resize(cut == std::string::npos ? 0 : cut);
        }
    }
    return forms;
}

std::string const& NSBundle::bundleIdentifier() const
{
    return m_info["CFBundleIdentifier"].asString();
}

Value::Dictionary NSBundle::localizedInfoDictionary() const
{
    for (auto const& localization : localizationOrder()) {
        auto strings = table(localization, "InfoPlist");
        // The first localization with an InfoPlist table wins, however few keys it holds; later
        // ones are not merged in.
        if (!strings)
            continue;
        std::vector<std::pair<std::string, std::string>> sorted(strings->begin(), strings->end());
        std::sort(sorted.begin(), sorted.end());
        Value::Dictionary localized;
        for (auto& [key, text] : sorted)
            localized.set(std::move(key), std::move(text));
        return localized;
    }
    return {};
}

Value NSBundle::objectForInfoDictionaryKey(std::string_view key) const
{
    if (auto localized = lookUp(key, "InfoPlist"))
        return *localized;
    return m_info[key];
}

std::vector<std::string> NSBundle::localizationOrder() const
{
    std::vector<std::string> order;
    auto add = [&](std::string localization) {
        if (!localization.empty() && std::find(order.begin(), order.end(), localization) == order.end())
            order.push_back(std::move(localization));
    };
    for (auto& language : preferredLanguageForms())
        add(std::move(language));
    // For languages {"en-US"} and a development region "en", the order is en-US, en, Base; an
    // empty region is skipped like any empty or repeated name.
    add(m_info["CFBundleDevelopmentRegion"].asString());
    add("Base");
    return order;
}

std::optional<NSBundle::Path> NSBundle::pathForResource(std::string_view name, std::string_view type,
                                                        std::string_view subdirectory) const
{
    if (name.empty())
        return std::nullopt;
    std::string file(name);
    if (type.starts_with('.'))
        type.remove_prefix(1);
    if (!type.empty())
        file += "." + std::string(type);

    // A name or folder that leads out of the bundle ("../x", "/etc/x") names none of its resources.
    auto const inside = (Path(subdirectory) / file).lexically_normal();
    // lexically_normal folds "a/../../x" to "../x", so a climb hidden in the middle is caught; the
    // first element exists because the file name is never empty.
    if (inside.is_absolute() || *inside.begin() == "..")
        return std::nullopt;

    auto& files = NSFileManager::defaultManager();
    auto found = [&](Path const& folder) { return files.fileExistsAtPath(folder / subdirectory / file); };
    if (found(m_path))
        return m_path / subdirectory / file;
    // A localization folder is itself an .lproj, so one is never looked for inside another.
    if (type == "lproj")
        return std::nullopt;
    for (auto const& localization : localizationOrder()) {
        auto folder = m_path / (localization + ".lproj");
        if (found(folder))
            return folder / subdirectory / file;
    }
    return std::nullopt;
}

std::string NSBundle::localizedString(std::string_view key, std::string_view value, std::string_view table) const
{
    if (auto found = lookUp(key, table.empty() ? "Localizable" : table))
        return *found;
    return std::string(value.empty() ? key : value);
}

std::optional<std::string> NSBundle::lookUp(std::string_view key, std::string_view name) const
{
    std::string wanted(key);
    for (auto const& localization : localizationOrder()) {
        auto strings = table(localization, name);
        if (!strings)
            continue;
        // A key absent from one localization's table is looked for in the next, so a partial
        // translation falls back key by key.
        if (auto it = strings->find(wanted); it != strings->end())
            return it->second;
    }
    return std::nullopt;
}

std::shared_ptr<StringsTable const> NSBundle::table(std::string const& localization, std::string_view name) const
{
    auto cacheKey = localization + "/" + std::string(name);
    {
        std::lock_guard lock(m_mutex);
        // A cached null means the table was already found missing or unreadable; the file is not
        // checked again.
        if (auto it = m_tables.find(cacheKey); it != m_tables.end())
            return it->second;
    }
    auto& files = NSFileManager::defaultManager();
    auto path = m_path / (localization + ".lproj") / (std::string(name) + ".strings");
    std::shared_ptr<StringsTable const> loaded;
    // The file is read and parsed outside the lock, so a slow read does not hold up lookups in
    // other tables.
    if (files.fileExistsAtPath(path)) {
        auto bytes = files.contentsOfFileAtPath(path);
        // A read error is carried over as a parse failure, so both are logged by the same line.
        auto parsed = bytes ? parseStringsTable(*bytes) : ErrorOr<StringsTable>(bytes.error());
        if (parsed)
            loaded = std::make_shared<StringsTable const>(std::move(parsed).value());
        else
            SystemLog::write(SystemLog::Level::error, logCategory, path.string() + " unreadable: " + parsed.error().description());
    }
    // A table read twice by racing threads is the same table; the first one kept wins.
    std::lock_guard lock(m_mutex);
    return m_tables.try_emplace(std::move(cacheKey), std::move(loaded)).first->second;
}

}
