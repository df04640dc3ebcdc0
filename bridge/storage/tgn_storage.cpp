/*
 * Gives scripts access to an app's key-value storage domain in three ways. SyncexecMethod is a
 * dispatcher that routes a name to a JSNStorage_ target. The direct actions answer synchronously,
 * and the asynchronous actions answer through callbacks. All of them look the domain up by
 * m_domain on every call, so a missing domain gives false, null, zero or an error answer rather
 * than a crash. onAppStarted sets m_domain to the app id, points the domain at the app's data
 * folder and migrates legacy files; onAppClose writes the domain out.
 */
#include "bridge/storage/tgn_storage.h"

#include "bridge/storage/legacy_storage_migration.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "runtime/app/storage_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_storage_domain.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/pluginhost/tmb_script_actions.h"

OBJC_DEFINE_CLASS(TGNStorage)

using foundation::Value;

namespace {

// Every asynchronous failure answers with this code and this message.
constexpr std::int64_t kFailedCode = -1;
constexpr char kFailedMessage[] = "failed";
// Item answers are raw bytes with a type prefix: "null:" alone for a missing item, or "string:"
// before a stored value. For example, a stored "42" gives "string:42".
constexpr char kNullItem[] = "null:";
constexpr char kStringItemPrefix[] = "string:";

// Copies the domain's keys, in the domain's own order, into the list type used by script answers.
TGNStorage::List keysOf(TMBStorageDomain const& domain)
{
    TGNStorage::List keys;
    for (auto& key : domain.getAllKeys())
        keys.emplace_back(std::move(key));
    return keys;
}

}

// Targets are reached only through SyncexecMethod, under "JSNStorage_" plus the page's name plus
// ":". Actions are called directly. The dispatcher builds the selector from the page's text, so
// the page must send "removeItemASync" with that letter case.
void TGNStorage::defineMethods(objc::ClassBuilder<TGNStorage>& b)
{
    TMBScriptActions::action(b, "SyncexecMethod:", &TGNStorage::SyncexecMethod);
    TMBScriptActions::target(b, "JSNStorage_getLength:", &TGNStorage::JSNStorage_getLength);
    TMBScriptActions::target(b, "JSNStorage_getItem:", &TGNStorage::JSNStorage_getItem);
    TMBScriptActions::target(b, "JSNStorage_setItem:", &TGNStorage::JSNStorage_setItem);
    TMBScriptActions::target(b, "JSNStorage_removeItem:", &TGNStorage::JSNStorage_removeItem);
    TMBScriptActions::target(b, "JSNStorage_clear:", &TGNStorage::JSNStorage_clear);
    TMBScriptActions::target(b, "JSNStorage_key:", &TGNStorage::JSNStorage_key);
    TMBScriptActions::target(b, "JSNStorage_getItemAsync:", &TGNStorage::JSNStorage_getItemAsync);
    TMBScriptActions::target(b, "JSNStorage_setItemAsync:", &TGNStorage::JSNStorage_setItemAsync);
    TMBScriptActions::target(b, "JSNStorage_removeItemASync:", &TGNStorage::JSNStorage_removeItemASync);
    TMBScriptActions::action(b, "getLength:", &TGNStorage::getLength);
    TMBScriptActions::action(b, "getItem:", &TGNStorage::getItem);
    TMBScriptActions::action(b, "setItem:", &TGNStorage::setItem);
    TMBScriptActions::action(b, "removeItem:", &TGNStorage::removeItem);
    TMBScriptActions::action(b, "clear:", &TGNStorage::clear);
    TMBScriptActions::action(b, "key:", &TGNStorage::key);
    TMBScriptActions::action(b, "getAllKeys:", &TGNStorage::getAllKeys);
    TMBScriptActions::action(b, "getItemAsync:", &TGNStorage::getItemAsync);
    TMBScriptActions::action(b, "setItemAsync:", &TGNStorage::setItemAsync);
    TMBScriptActions::action(b, "removeItemAsync:", &TGNStorage::removeItemAsync);
    TMBScriptActions::action(b, "clearAsync:", &TGNStorage::clearAsync);
    TMBScriptActions::action(b, "getAllKeysAsync:", &TGNStorage::getAllKeysAsync);
}

// Takes the legacy archive key from the argument of this plugin's feature-list entry. With no app,
// no entry or no such setting, the default key is used.
std::string TGNStorage::legacyArchiveKey() const
{
    auto app = appContext();
    auto info = app ? app->featureList()->getPuginInfo(name()) : nullptr;
    if (!info)
        return kDefaultLegacyArchiveKey;
    return TGPluginParamHelper::getStringValueInDict(info->argument(), kLegacyArchiveKeySetting, kDefaultLegacyArchiveKey)
        .value_or(kDefaultLegacyArchiveKey);
}

// Looked up afresh on each call by m_domain, which stays empty until onAppStarted. Null when the
// manager has no such domain.
Ref<TMBStorageDomain> TGNStorage::storage() const
{
    return StorageManager::storageWithDomain(m_domain);
}

// Dispatcher.

TGNStorage::Data TGNStorage::SyncexecMethod(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    auto const name = args.string(0);
    if (!name)
        return nullptr;
    // Only targets registered as synchronous are reachable; for example, "getItem" finds
    // JSNStorage_getItem:. Unknown names and non-synchronous targets give null.
    auto target = TMBScriptActions::findTarget(this, "JSNStorage_" + *name + ":");
    if (!target || !target->synchronous)
        return nullptr;
    auto const& list = args[1];
    // Argument 1 must be an array; anything else becomes an empty list. The target then finds no
    // key and gives its own fallback answer.
    auto answer = target->send(this, foundation::box(list.isArray() ? list : Value(List {})));
    // The target's answer is used as the result data. When the target gives no answer, the result
    // is null.
    return answer ? objc::ref_cast<foundation::NSData>(answer.value()) : nullptr;
}

TGNStorage::Data TGNStorage::JSNStorage_getLength(Ref<foundation::NSArray>) { return lengthAnswer(); }
TGNStorage::Data TGNStorage::JSNStorage_getItem(Ref<foundation::NSArray> list) { return itemAnswer(foundation::unbox(list), 0, false); }
TGNStorage::Data TGNStorage::JSNStorage_setItem(Ref<foundation::NSArray> list) { return setAnswer(foundation::unbox(list), 0); }
TGNStorage::Data TGNStorage::JSNStorage_removeItem(Ref<foundation::NSArray> list) { return removeAnswer(foundation::unbox(list), 0); }
TGNStorage::Data TGNStorage::JSNStorage_clear(Ref<foundation::NSArray>) { return clearAnswer(); }
TGNStorage::Data TGNStorage::JSNStorage_key(Ref<foundation::NSArray> list) { return keyAnswer(foundation::unbox(list)); }
// The Async targets read their key one place later, at index 1. getItemAsync answers the bare
// value without the "string:" prefix.
TGNStorage::Data TGNStorage::JSNStorage_getItemAsync(Ref<foundation::NSArray> list) { return itemAnswer(foundation::unbox(list), 1, true); }
TGNStorage::Data TGNStorage::JSNStorage_setItemAsync(Ref<foundation::NSArray> list) { return setAnswer(foundation::unbox(list), 1); }
TGNStorage::Data TGNStorage::JSNStorage_removeItemASync(Ref<foundation::NSArray> list) { return removeAnswer(foundation::unbox(list), 1); }

// Direct synchronous actions.

TGNStorage::Data TGNStorage::getLength(Ref<TGMethod> m) { return m->hasArguments() ? lengthAnswer() : nullptr; }
TGNStorage::Data TGNStorage::getItem(Ref<TGMethod> m) { return m->hasArguments() ? itemAnswer(m->argumentArray(), 0, false) : nullptr; }
TGNStorage::Data TGNStorage::setItem(Ref<TGMethod> m) { return m->hasArguments() ? setAnswer(m->argumentArray(), 0) : nullptr; }
TGNStorage::Data TGNStorage::removeItem(Ref<TGMethod> m) { return m->hasArguments() ? removeAnswer(m->argumentArray(), 0) : nullptr; }
TGNStorage::Data TGNStorage::clear(Ref<TGMethod> m) { return m->hasArguments() ? clearAnswer() : nullptr; }
TGNStorage::Data TGNStorage::key(Ref<TGMethod> m) { return m->hasArguments() ? keyAnswer(m->argumentArray()) : nullptr; }

// Unlike the other direct actions, this one does not check for arguments.
TGNStorage::Data TGNStorage::getAllKeys(Ref<TGMethod>)
{
    auto domain = storage();
    return domain ? resultWithArray(keysOf(*domain)) : resultWithNull();
}

// Answers.

TGNStorage::Data TGNStorage::lengthAnswer()
{
    auto domain = storage();
    // A missing domain reports length 0.
    return resultWithInt(domain ? static_cast<std::int64_t>(domain->length()) : 0);
}

TGNStorage::Data TGNStorage::itemAnswer(foundation::Value const& arguments, std::size_t keyAt, bool bareValue)
{
    runtime::CallArguments const list(arguments);
    auto const key = list.string(keyAt);
    auto domain = storage();
    // A missing key and a missing domain are both answered like a missing item: "null:".
    auto value = key && domain ? domain->getItem(*key) : std::nullopt;
    if (!value)
        return rawBytesResult(kNullItem);
    return rawBytesResult(bareValue ? *value : kStringItemPrefix + *value);
}

TGNStorage::Data TGNStorage::setAnswer(foundation::Value const& arguments, std::size_t keyAt)
{
    runtime::CallArguments const list(arguments);
    auto const key = list.string(keyAt);
    auto const value = list.string(keyAt + 1);
    auto domain = storage();
    if (!key || !value || !domain)
        return resultWithBool(false);
    // True only when the persistent write succeeds.
    return resultWithBool(domain->setItemPersistent(*key, *value).hasValue());
}

TGNStorage::Data TGNStorage::removeAnswer(foundation::Value const& arguments, std::size_t keyAt)
{
    runtime::CallArguments const list(arguments);
    auto const key = list.string(keyAt);
    auto domain = storage();
    if (!key || !domain)
        return resultWithBool(false);
    // Once key and domain exist, the answer is true whether or not the key was stored.
    domain->removeItem(*key);
    return resultWithBool(true);
}

TGNStorage::Data TGNStorage::clearAnswer()
{
    // Answers true even when there is no domain to clear.
    if (auto domain = storage())
        domain->clear();
    return resultWithBool(true);
}

TGNStorage::Data TGNStorage::keyAnswer(foundation::Value const& arguments)
{
    runtime::CallArguments const list(arguments);
    // A missing index reads as 0 and a negative index answers null. Whether an index is past the
    // end is decided by the domain's key(), which then gives no key.
    auto const index = list.integer(0, 0);
    auto domain = storage();
    auto key = index >= 0 && domain ? domain->key(static_cast<std::size_t>(index)) : std::nullopt;
    return key ? resultWithString(*key) : resultWithNull();
}

// Asynchronous actions.

void TGNStorage::answerFailed(std::string const& callbackId)
{
    toErrorCallback(callbackId, kFailedCode, kFailedMessage);
}

void TGNStorage::getItemAsync(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    // When passed() is false, nothing is answered, not even a failure.
    if (!args.passed())
        return;
    auto const key = args.string(1);
    auto domain = storage();
    auto value = key && domain ? domain->getItem(*key) : std::nullopt;
    if (!value)
        return answerFailed(args.callbackId());
    // A missing item is a failure here, unlike getItem, which answers "null:". A found item
    // answers {"data": value}.
    toSucessCallback(args.callbackId(), Value::Dictionary { { "data", *value } });
}

void TGNStorage::setItemAsync(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    if (!args.passed())
        return;
    auto const key = args.string(1);
    auto const value = args.string(2);
    auto domain = storage();
    // A failed persistent write also answers failure.
    if (!key || !value || !domain || !domain->setItemPersistent(*key, *value))
        return answerFailed(args.callbackId());
    toSucessCallback(args.callbackId(), Value::Dictionary {});
}

void TGNStorage::removeItemAsync(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    if (!args.passed())
        return;
    auto const key = args.string(1);
    auto domain = storage();
    if (!key || !domain)
        return answerFailed(args.callbackId());
    domain->removeItem(*key);
    toSucessCallback(args.callbackId(), Value::Dictionary {});
}

void TGNStorage::clearAsync(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    if (!args.passed())
        return;
    auto domain = storage();
    // Fewer than two arguments is a failure, and nothing is cleared.
    if (args.count() < 2 || !domain)
        return answerFailed(args.callbackId());
    domain->clear();
    toSucessCallback(args.callbackId(), Value::Dictionary {});
}

void TGNStorage::getAllKeysAsync(Ref<TGMethod> m)
{
    runtime::CallArguments const args(*m);
    if (!args.passed())
        return;
    auto domain = storage();
    if (!domain)
        return answerFailed(args.callbackId());
    // Answers {"keys": [...]} in the domain's key order.
    toSucessCallback(args.callbackId(), Value::Dictionary { { "keys", keysOf(*domain) } });
}

// Hooks.

void TGNStorage::onAppStarted(Ref<foundation::NSDictionary>)
{
    auto app = appContext();
    // m_domain is set before the lookup, and it stays empty when there is no app.
    m_domain = app ? app->appInfo()->appID() : std::string();
    auto domain = StorageManager::activeStorageWithDomain(m_domain);
    if (!app || !domain)
        return;
    std::filesystem::path const dataFolder = app->appInfo()->dataPath();
    // The root path is set before the migration, which may write the domain out.
    domain->setRootPath(dataFolder);
    bridge::migrateLegacyStorage(dataFolder, *domain, legacyArchiveKey());
}

void TGNStorage::onAppClose()
{
    // A failed write is only logged, and nothing retries it.
    if (auto written = StorageManager::serializeStorageWithDomain(m_domain); !written)
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "storage",
            "storage of " + m_domain + " not written: " + written.error().description());
}
