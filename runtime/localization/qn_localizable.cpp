/*
 * Looks up localized texts in process-wide state that one mutex guards. Set tables are tried
 * first, for every preferred language form. Then comes the resource bundle's strings table for the
 * audience, and last the key itself. The default resource bundle is opened inside the main bundle
 * and cached against the main bundle's path.
 */
#include "runtime/localization/qn_localizable.h"

#include <map>
#include <mutex>
#include <utility>

using foundation::NSBundle;

namespace {

struct State {
    std::mutex mutex;
    // Keyed by audience and language form, so one language can hold separate dev and user tables.
    std::map<std::pair<QNLocalizable::Audience, std::string>, foundation::StringsTable> tables;
    std::shared_ptr<NSBundle const> resourceBundle;
    // The bundle found inside the main bundle, kept so that its tables are read once.
    std::shared_ptr<NSBundle const> defaultBundle;
    // The main bundle path that defaultBundle was opened for; when the path differs, the bundle is
    // opened again.
    NSBundle::Path defaultBundleFor;
};

State& state()
{
    static State instance;
    return instance;
}

std::shared_ptr<NSBundle const> resourceBundleLocked(State& state)
{
    // A set bundle always wins over the default one, and the default one is then not opened.
    if (state.resourceBundle)
        return state.resourceBundle;
    auto mainPath = NSBundle::mainBundle()->bundlePath();
    if (!state.defaultBundle || state.defaultBundleFor != mainPath) {
        state.defaultBundle = NSBundle::bundleWithPath(mainPath / QNLocalizable::kResourceBundleName);
        state.defaultBundleFor = mainPath;
    }
    return state.defaultBundle;
}

}

std::string QNLocalizable::devLocalizedStringForKey(std::string_view key)
{
    return localizedString(Audience::dev, key);
}

std::string QNLocalizable::userLocalizedStringForKey(std::string_view key)
{
    return localizedString(Audience::user, key);
}

std::string QNLocalizable::localizedString(Audience audience, std::string_view key)
{
    auto const localizations = NSBundle::preferredLanguageForms();
    std::shared_ptr<NSBundle const> bundle;
    {
        auto& shared = state();
        std::lock_guard lock(shared.mutex);
        // Every language form's set table is tried before any bundle is read. With forms
        // zh-Hans-CN, zh-Hans and zh, and only a set "zh" table holding the key, that table's text
        // is answered without reading the bundle.
        for (auto const& localization : localizations) {
            auto table = shared.tables.find({ audience, localization });
            if (table == shared.tables.end())
                continue;
            if (auto text = table->second.find(std::string(key)); text != table->second.end())
                return text->second;
        }
        bundle = resourceBundleLocked(shared);
    }
    // Reached when no bundle was set and none results from the main bundle.
    if (!bundle)
        return std::string(key);
    // The bundle is read outside the lock; the audience chooses which strings table is used.
    return bundle->localizedString(key, {}, audience == Audience::dev ? kDevTableName : kUserTableName);
}

void QNLocalizable::setResourceBundle(std::shared_ptr<NSBundle const> bundle)
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    shared.resourceBundle = std::move(bundle);
}

void QNLocalizable::setTable(Audience audience, std::string language, foundation::StringsTable table)
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    shared.tables[{ audience, std::move(language) }] = std::move(table);
}

void QNLocalizable::reset()
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    shared.tables.clear();
    shared.resourceBundle.reset();
    shared.defaultBundle.reset();
    // Clearing the path as well makes the next lookup open the default bundle again.
    shared.defaultBundleFor.clear();
}
