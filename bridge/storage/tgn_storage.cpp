#include "bridge/storage/tgn_storage.h"

#include "bridge/storage/legacy_storage_migration.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "runtime/app/storage_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_storage_domain.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

OBJC_DEFINE_CLASS(TGNStorage)

using foundation::Value;

namespace {

constexpr std::int64_t kFailedCode = -1;
constexpr char kFailedMessage[] = "failed";
constexpr char kNullItem[] = "null:";
constexpr char kStringItemPrefix[] = "string:";

TGNStorage::List listOf(Ref<foundation::NSArray> const& array)
{
    return foundation::unbox(array).asArray();
}

TGNStorage::List keysOf(TMBStorageDomain const& domain)
{
    TGNStorage::List keys;
    for (auto& key : domain.getAllKeys())
        keys.emplace_back(std::move(key));
    return keys;
}

Value const& at(TGNStorage::List const& list, std::size_t index)
{
    static Value const none;
    return index < list.size() ? list[index] : none;
}

}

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

std::string TGNStorage::legacyArchiveKey() const
{
    auto app = appContext();
    auto info = app ? app->featureList()->getPuginInfo(name()) : nullptr;
    if (!info)
        return kDefaultLegacyArchiveKey;
    return TGPluginParamHelper::getStringValueInDict(info->argument(), kLegacyArchiveKeySetting, kDefaultLegacyArchiveKey)
        .value_or(kDefaultLegacyArchiveKey);
}

Ref<TMBStorageDomain> TGNStorage::storage() const
{
    return StorageManager::storageWithDomain(m_domain);
}

// Dispatcher.

TGNStorage::Data TGNStorage::SyncexecMethod(Ref<TGMethod> method)
{
    auto const& name = method->getArgumentAtIndex(0);
    if (!name.isString())
        return nullptr;
    auto target = TMBScriptActions::findTarget(this, "JSNStorage_" + name.asString() + ":");
    if (!target || !target->synchronous)
        return nullptr;
    auto const& list = method->getArgumentAtIndex(1);
    auto answer = target->send(this, foundation::box(list.isArray() ? list : Value(List {})));
    return answer ? objc::ref_cast<foundation::NSData>(answer.value()) : nullptr;
}

TGNStorage::Data TGNStorage::JSNStorage_getLength(Ref<foundation::NSArray>) { return lengthAnswer(); }
TGNStorage::Data TGNStorage::JSNStorage_getItem(Ref<foundation::NSArray> list) { return itemAnswer(listOf(list), 0, false); }
TGNStorage::Data TGNStorage::JSNStorage_setItem(Ref<foundation::NSArray> list) { return setAnswer(listOf(list), 0); }
TGNStorage::Data TGNStorage::JSNStorage_removeItem(Ref<foundation::NSArray> list) { return removeAnswer(listOf(list), 0); }
TGNStorage::Data TGNStorage::JSNStorage_clear(Ref<foundation::NSArray>) { return clearAnswer(); }
TGNStorage::Data TGNStorage::JSNStorage_key(Ref<foundation::NSArray> list) { return keyAnswer(listOf(list)); }
TGNStorage::Data TGNStorage::JSNStorage_getItemAsync(Ref<foundation::NSArray> list) { return itemAnswer(listOf(list), 1, true); }
TGNStorage::Data TGNStorage::JSNStorage_setItemAsync(Ref<foundation::NSArray> list) { return setAnswer(listOf(list), 1); }
TGNStorage::Data TGNStorage::JSNStorage_removeItemASync(Ref<foundation::NSArray> list) { return removeAnswer(listOf(list), 1); }

// Direct synchronous actions.

TGNStorage::Data TGNStorage::getLength(Ref<TGMethod> m) { return m->hasArguments() ? lengthAnswer() : nullptr; }
TGNStorage::Data TGNStorage::getItem(Ref<TGMethod> m) { return m->hasArguments() ? itemAnswer(m->arguments(), 0, false) : nullptr; }
TGNStorage::Data TGNStorage::setItem(Ref<TGMethod> m) { return m->hasArguments() ? setAnswer(m->arguments(), 0) : nullptr; }
TGNStorage::Data TGNStorage::removeItem(Ref<TGMethod> m) { return m->hasArguments() ? removeAnswer(m->arguments(), 0) : nullptr; }
TGNStorage::Data TGNStorage::clear(Ref<TGMethod> m) { return m->hasArguments() ? clearAnswer() : nullptr; }
TGNStorage::Data TGNStorage::key(Ref<TGMethod> m) { return m->hasArguments() ? keyAnswer(m->arguments()) : nullptr; }

TGNStorage::Data TGNStorage::getAllKeys(Ref<TGMethod>)
{
    auto domain = storage();
    return domain ? resultWithArray(keysOf(*domain)) : resultWithNull();
}

// Answers.

TGNStorage::Data TGNStorage::lengthAnswer()
{
    auto domain = storage();
    return resultWithInt(domain ? static_cast<std::int64_t>(domain->length()) : 0);
}

TGNStorage::Data TGNStorage::itemAnswer(List const& list, std::size_t keyAt, bool bareValue)
{
    auto const& key = at(list, keyAt);
    auto domain = storage();
    auto value = key.isString() && domain ? domain->getItem(key.asString()) : std::nullopt;
    if (!value)
        return rawBytesResult(kNullItem);
    return rawBytesResult(bareValue ? *value : kStringItemPrefix + *value);
}

TGNStorage::Data TGNStorage::setAnswer(List const& list, std::size_t keyAt)
{
    auto const& key = at(list, keyAt);
    auto const& value = at(list, keyAt + 1);
    auto domain = storage();
    if (!key.isString() || !value.isString() || !domain)
        return resultWithBool(false);
    return resultWithBool(domain->setItemPersistent(key.asString(), value.asString()).hasValue());
}

TGNStorage::Data TGNStorage::removeAnswer(List const& list, std::size_t keyAt)
{
    auto const& key = at(list, keyAt);
    auto domain = storage();
    if (!key.isString() || !domain)
        return resultWithBool(false);
    domain->removeItem(key.asString());
    return resultWithBool(true);
}

TGNStorage::Data TGNStorage::clearAnswer()
{
    if (auto domain = storage())
        domain->clear();
    return resultWithBool(true);
}

TGNStorage::Data TGNStorage::keyAnswer(List const& list)
{
    auto const index = TGPluginParamHelper::getIntValue(at(list, 0), 0);
    auto domain = storage();
    auto key = index >= 0 && domain ? domain->key(static_cast<std::size_t>(index)) : std::nullopt;
    return key ? resultWithString(*key) : resultWithNull();
}

// Asynchronous actions.

void TGNStorage::answerFailed(Ref<TGMethod> const& m)
{
    toErrorCallback(m->callbackId(), kFailedCode, kFailedMessage);
}

void TGNStorage::getItemAsync(Ref<TGMethod> m)
{
    if (!m->hasArguments())
        return;
    auto const& key = m->getArgumentAtIndex(1);
    auto domain = storage();
    auto value = m->argumentCount() >= 2 && key.isString() && domain ? domain->getItem(key.asString()) : std::nullopt;
    if (!value)
        return answerFailed(m);
    toSucessCallback(m->callbackId(), Value::Dictionary { { "data", *value } });
}

void TGNStorage::setItemAsync(Ref<TGMethod> m)
{
    if (!m->hasArguments())
        return;
    auto const& key = m->getArgumentAtIndex(1);
    auto const& value = m->getArgumentAtIndex(2);
    auto domain = storage();
    if (m->argumentCount() < 2 || !key.isString() || !value.isString() || !domain
        || !domain->setItemPersistent(key.asString(), value.asString()))
        return answerFailed(m);
    toSucessCallback(m->callbackId(), Value::Dictionary {});
}

void TGNStorage::removeItemAsync(Ref<TGMethod> m)
{
    if (!m->hasArguments())
        return;
    auto const& key = m->getArgumentAtIndex(1);
    auto domain = storage();
    if (m->argumentCount() < 2 || !key.isString() || !domain)
        return answerFailed(m);
    domain->removeItem(key.asString());
    toSucessCallback(m->callbackId(), Value::Dictionary {});
}

void TGNStorage::clearAsync(Ref<TGMethod> m)
{
    if (!m->hasArguments())
        return;
    auto domain = storage();
    if (m->argumentCount() < 2 || !domain)
        return answerFailed(m);
    domain->clear();
    toSucessCallback(m->callbackId(), Value::Dictionary {});
}

void TGNStorage::getAllKeysAsync(Ref<TGMethod> m)
{
    if (!m->hasArguments())
        return;
    auto domain = storage();
    if (!domain)
        return answerFailed(m);
    toSucessCallback(m->callbackId(), Value::Dictionary { { "keys", keysOf(*domain) } });
}

// Hooks.

void TGNStorage::onAppStarted(Ref<foundation::NSDictionary>)
{
    auto app = appContext();
    m_domain = app ? app->appInfo()->appID() : std::string();
    auto domain = StorageManager::activeStorageWithDomain(m_domain);
    if (!app || !domain)
        return;
    std::filesystem::path const dataFolder = app->appInfo()->dataPath();
    domain->setRootPath(dataFolder);
    bridge::migrateLegacyStorage(dataFolder, *domain, legacyArchiveKey());
}

void TGNStorage::onAppClose()
{
    if (auto written = StorageManager::serializeStorageWithDomain(m_domain); !written)
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "storage",
            "storage of " + m_domain + " not written: " + written.error().description());
}
