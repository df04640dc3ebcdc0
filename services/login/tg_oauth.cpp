/*
 * Implements the base of every login service. It exposes methods and properties to scripts,
 * observes app notifications, and answers each login operation with a refusal or nothing. It also
 * saves and restores login data: getSaveDict is archived, sealed under getAesKey and written to
 * getSaveFilePath, and decodeSaveDict walks the same steps backwards. Subclasses supply the key,
 * the path, the dictionary and the real operations.
 */
#include "services/login/tg_oauth.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_keyed_archiver.h"
#include "platform/foundation/ns_keyed_unarchiver.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/weak.h"
#include "platform/uikit/ui_application.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/data/qn_data_aes.h"
#include "runtime/engine/tmb_core_notifications.h"
#include "runtime/localization/qn_localizable.h"
#include "services/login/login_file.h"

#include <filesystem>

OBJC_DEFINE_CLASS(TGOauth)

void TGOauth::defineMethods(objc::ClassBuilder<TGOauth>& b)
{
    b.method("initalize", &TGOauth::initalize);
    b.method("saveOauthInfo", &TGOauth::saveOauthInfo);
    b.method("closeAuthView", &TGOauth::closeAuthView);
    b.method("handleEnterBackground", &TGOauth::handleEnterBackground);
    b.property("identify", &TGOauth::identify, &TGOauth::setIdentify);
    b.property("note", &TGOauth::note, &TGOauth::setNote);
    b.property("needToSaveFile", &TGOauth::needToSaveFile, &TGOauth::setNeedToSaveFile);
    b.property("mscope", &TGOauth::mscope, &TGOauth::setMscope);
    b.property("nativeClient", &TGOauth::nativeClient, &TGOauth::setNativeClient);
}

TGOauth::~TGOauth()
{
    // Observers exist only once initalize has run, so removal is skipped otherwise.
    if (m_observing)
        foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void TGOauth::initalize()
{
    // A repeated call returns here, so each notification is observed once.
    if (m_observing)
        return;
    m_observing = true;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    // The blocks hold only a weak reference. A notification that arrives once the service is gone
    // finds no object and does nothing.
    Weak<TGOauth> weakSelf(this);
    center.addObserver(this, uikit::UIApplicationDidEnterBackgroundNotification, nullptr, [weakSelf](foundation::NSNotification const&) {
        if (auto self = weakSelf.lock())
            self->handleEnterBackground();
    });
    center.addObserver(this, TMBCoreOpenUrlNotification, nullptr, [weakSelf](foundation::NSNotification const& n) {
        if (auto self = weakSelf.lock())
            self->handleOpenURL(n);
    });
    center.addObserver(this, TMBCoreOpenUniversalLinksNotification, nullptr, [weakSelf](foundation::NSNotification const& n) {
        if (auto self = weakSelf.lock())
            self->handleUniversalLink(n);
    });
}

// preLogin and authorize return false, which the manager reports as not supported; the other
// operations do nothing.
bool TGOauth::preLogin(std::string) { return false; }
void TGOauth::login(std::string, std::optional<foundation::Value::Dictionary>) { }
bool TGOauth::authorize(std::string, std::optional<foundation::Value::Dictionary>) { return false; }
void TGOauth::logout(std::string) { }
void TGOauth::getUserInfo(std::string) { }
void TGOauth::addPhoneNumber(std::string) { }
bool TGOauth::closeAuthView() { return false; }
std::optional<bool> TGOauth::getCheckBoxState() { return std::nullopt; }
void TGOauth::handleOpenURL(foundation::NSNotification const&) { }
void TGOauth::handleUniversalLink(foundation::NSNotification const&) { }

// While these give nothing, saveOauthInfo writes nothing and decodeSaveDict reads nothing.
std::optional<std::string> TGOauth::getAesKey() { return std::nullopt; }
std::optional<std::string> TGOauth::getSaveFilePath() { return std::nullopt; }
std::optional<foundation::Value::Dictionary> TGOauth::getSaveDict() { return std::nullopt; }

void TGOauth::handleEnterBackground()
{
    // The flag is cleared after the attempt whether or not the write succeeded.
    if (!m_needToSaveFile)
        return;
    saveOauthInfo();
    m_needToSaveFile = false;
}

bool TGOauth::saveOauthInfo()
{
    auto dict = getSaveDict();
    if (!dict)
        return false;
    // A text the archive cannot hold whole keeps the login saved before.
    auto archive = foundation::NSKeyedArchiver::archivedDataWithRootObject(foundation::Value(std::move(*dict)));
    if (!archive)
        return false;
    auto key = getAesKey();
    auto path = getSaveFilePath();
    // A missing or empty key or path skips the write, and then false is returned.
    bool const written = key && !key->empty() && path && !path->empty() && writeSealed(*archive, *key, *path);
    // The archive is zeroed on both paths, so the plain bytes do not stay in memory.
    std::fill(archive->begin(), archive->end(), 0);
    return written;
}

bool TGOauth::writeSealed(std::span<std::uint8_t const> archive, std::string const& key, std::string const& path)
{
    // If encryption fails, false is returned before any file is touched.
    auto sealed = qn_AESEncryptWithKey(archive, key);
    if (!sealed)
        return false;
    // Replaced whole or not at all, so a full disk keeps the previous login.
    auto& files = foundation::NSFileManager::defaultManager();
    std::filesystem::path const file(path);
    // Folders are created with their intermediates. A failure here is ignored, and the atomic
    // write that follows reports the outcome.
    if (!file.parent_path().empty() && !files.fileExistsAtPath(file.parent_path()))
        (void)files.createDirectoryAtPath(file.parent_path(), true);
    return bool(files.writeFileAtomically(file, *sealed, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write));
}

std::optional<foundation::Value::Dictionary> TGOauth::decodeSaveDict()
{
    auto path = getSaveFilePath();
    auto key = getAesKey();
    // The key and path must both be non-empty, the same test saveOauthInfo applies before writing.
    if (!path || path->empty() || !key || key->empty())
        return std::nullopt;
    // A link, a FIFO, a device, a folder or an oversized file reads as nullopt here.
    auto bytes = services::login::readLoginFile(*path);
    if (!bytes)
        return std::nullopt;
    // Decryption fails for a file that does not open under this key, and then the result is
    // nothing.
    auto plain = qn_AESDecryptWithKey(*bytes, *key);
    if (!plain)
        return std::nullopt;
    // An older-form file is rewritten sealed only when it decodes to a dictionary. A failed
    // rewrite still returns the data.
    auto value = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(*plain);
    // A file of the older form has no integrity check: it is sealed as soon as it was read.
    if (value && value->isDictionary() && !qn_isSealedData(*bytes))
        (void)writeSealed(*plain, *key, *path);
    // The decrypted bytes are zeroed whether or not a dictionary was found.
    std::fill(plain->begin(), plain->end(), 0);
    if (!value || !value->isDictionary())
        return std::nullopt;
    return value->asDictionary();
}

// Gives the script's view of the service: its identify, note and nativeClient under the shared key
// strings.
foundation::Value::Dictionary TGOauth::JSDict() const
{
    foundation::Value::Dictionary described;
    described.set(std::string(g_tmb_string_id), m_identify);
    described.set(std::string(g_tmb_string_description), m_note);
    described.set(std::string(g_tmb_string_nativeClient), m_nativeClient);
    return described;
}

// Only the three login codes have texts here. For example, -1002 gives the localized "Client is
// not installed", and any other code falls through to TGPlugin.
std::string TGOauth::errorMsgWithCode(std::int64_t code)
{
    switch (code) {
    case kOauthErrorNotLoggedIn: return QNLocalizable::devLocalizedStringForKey("Not logged in or logged out");
    case kOauthErrorClientNotInstalled: return QNLocalizable::devLocalizedStringForKey("Client is not installed");
    case kOauthErrorClientUnsupported:
        return QNLocalizable::devLocalizedStringForKey("The client you installed does not support authorized login");
    default: return TGPlugin::errorMsgWithCode(code);
    }
}
