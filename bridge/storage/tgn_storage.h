#pragma once

// The storage plugin: a persistent store of string keys and string values per app, over the
// runtime's storage domain of the app's id (StorageManager). Items set or removed by scripts are
// written through at once, each write costing what changed; whatever is still unsaved is
// written when the app closes. At start the older storage
// files are migrated once (legacy_storage_migration.h).
//
// Synchronous actions answer as they stand: item texts as the bytes "string:<value>" or
// "null:", other answers through the result makers; they never answer an error. Asynchronous
// actions (callback id first) answer exactly once; errors carry code -1 and "failed".
//
// Setting: the app's feature entry of the plugin's script-side name may give
// {"argument": {"legacyArchiveKey": "<16 characters>"}}, the key of the legacy archive; the
// default is the key the archives were written with. It is never logged.
//
// Threading: actions and hooks run on the main thread (the runtime's rule); the domain itself
// is thread-safe. Lifetime: the frame owns the plugin.

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/value.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

#include <string>

class TMBStorageDomain;

class TGNStorage : public TGPlugin {
    OBJC_CLASS(TGNStorage, TGPlugin)
public:
    using Data = Ref<foundation::NSData>;
    using List = foundation::Value::Array;

    static constexpr char kLegacyArchiveKeySetting[] = "legacyArchiveKey";
    static constexpr char kDefaultLegacyArchiveKey[] = "quvemtazpirolbex";

    static void defineMethods(objc::ClassBuilder<TGNStorage>&);

    TGNStorage() = default;

    // The app's id as of the last start; empty before it and for an app without one.
    std::string const& domain() const { return m_domain; }
    // The legacy archive key from the plugin's setting, else the default.
    std::string legacyArchiveKey() const;

    // "SyncexecMethod:": [action name, argument list]; calls "JSNStorage_<name>:" with the list
    // when the plugin has it, else answers nil.
    Data SyncexecMethod(Ref<TGMethod>);

    // The dispatcher's targets, each with the argument list.
    Data JSNStorage_getLength(Ref<foundation::NSArray>);
    Data JSNStorage_getItem(Ref<foundation::NSArray>);
    Data JSNStorage_setItem(Ref<foundation::NSArray>);
    Data JSNStorage_removeItem(Ref<foundation::NSArray>);
    Data JSNStorage_clear(Ref<foundation::NSArray>);
    Data JSNStorage_key(Ref<foundation::NSArray>);
    // [callback id, key] and [callback id, key, value]: the same answers as their twins.
    Data JSNStorage_getItemAsync(Ref<foundation::NSArray>);
    Data JSNStorage_setItemAsync(Ref<foundation::NSArray>);
    Data JSNStorage_removeItemASync(Ref<foundation::NSArray>);

    // Direct synchronous actions: nil without an arguments array, else the twin's answer.
    Data getLength(Ref<TGMethod>);
    Data getItem(Ref<TGMethod>);
    Data setItem(Ref<TGMethod>);
    Data removeItem(Ref<TGMethod>);
    Data clear(Ref<TGMethod>);
    Data key(Ref<TGMethod>);
    // The array of keys, or null without a domain.
    Data getAllKeys(Ref<TGMethod>);

    // Asynchronous actions.
    void getItemAsync(Ref<TGMethod>);
    void setItemAsync(Ref<TGMethod>);
    void removeItemAsync(Ref<TGMethod>);
    void clearAsync(Ref<TGMethod>);
    void getAllKeysAsync(Ref<TGMethod>);

    // Takes the app's domain, points it at the data folder and migrates the older files.
    void onAppStarted(Ref<foundation::NSDictionary> options) override;
    // Writes the domain out.
    void onAppClose() override;

private:
    // Null until the domain is made.
    Ref<TMBStorageDomain> storage() const;

    // The answers, by the argument list and where the key sits in it.
    Data lengthAnswer();
    Data itemAnswer(foundation::Value const& arguments, std::size_t keyAt, bool bareValue);
    Data setAnswer(foundation::Value const& arguments, std::size_t keyAt);
    Data removeAnswer(foundation::Value const& arguments, std::size_t keyAt);
    Data clearAnswer();
    Data keyAnswer(foundation::Value const& arguments);

    void answerFailed(std::string const& callbackId);

    std::string m_domain;
};
