#pragma once

// The frame of a login provider's service: every provider class is a TGOauth subclass that
// fills in the login operations it supports, while the frame keeps the id, description and
// error texts and the service's saved login data. The login plugin (TGOauthManager) makes the
// services its feature list names and binds each to the calling page before forwarding.
//
// Saved login data: when a subclass gives a key text (getAesKey), a path (getSaveFilePath) and
// a dictionary (getSaveDict), going to the background with needToSaveFile set writes the
// dictionary's keyed archive sealed under the key (runtime/data/qn_data_aes.h), atomically and
// readable by the owner alone; decodeSaveDict reads it back, older-form files included, and
// seals an older-form file at once. A file that does not open under the key (tampered,
// truncated, foreign) reads as nothing, and so does anything but a regular file of a sealed
// file's size (login_file.h: a link, a FIFO, a device). Neither the key nor the data is ever logged.
//
// Error codes: -1001 "Not logged in or logged out", -1002 "Client is not installed", -1003
// "The client you installed does not support authorized login"; the rest are the base class's.
//
// Threading: main thread. Lifetime: the manager owns its services; observations end with the
// service.

#include "platform/foundation/value.h"
#include "runtime/plugin/tg_plugin.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class TGMethod;

namespace foundation {
struct NSNotification;
}

class TGOauth : public TGPlugin {
    OBJC_CLASS(TGOauth, TGPlugin)
public:
    enum : std::int64_t {
        kOauthErrorNotLoggedIn = -1001,
        kOauthErrorClientNotInstalled = -1002,
        kOauthErrorClientUnsupported = -1003,
    };

    static void defineMethods(objc::ClassBuilder<TGOauth>&);

    TGOauth() = default;
    ~TGOauth() override;

    // Starts observing the background, open-URL and universal-link notifications.
    virtual void initalize();

    // The login operations (the frame's answers: NO, or nothing).
    virtual bool preLogin(std::string callbackId);
    virtual void login(std::string callbackId, std::optional<foundation::Value::Dictionary> params);
    virtual bool authorize(std::string callbackId, std::optional<foundation::Value::Dictionary> params);
    virtual void logout(std::string callbackId);
    virtual void getUserInfo(std::string callbackId);
    virtual void addPhoneNumber(std::string callbackId);
    virtual bool closeAuthView();
    // Optional: nullopt for a service without a check box.
    virtual std::optional<bool> getCheckBoxState();

    virtual void handleOpenURL(foundation::NSNotification const& notification);
    virtual void handleUniversalLink(foundation::NSNotification const& notification);
    void handleEnterBackground();

    // Saved login data; the frame has no key, path or dictionary.
    virtual std::optional<std::string> getAesKey();
    virtual std::optional<std::string> getSaveFilePath();
    virtual std::optional<foundation::Value::Dictionary> getSaveDict();
    // False when nothing was written.
    bool saveOauthInfo();
    std::optional<foundation::Value::Dictionary> decodeSaveDict();

    foundation::Value::Dictionary JSDict() const;
    std::string errorMsgWithCode(std::int64_t code) override;

    std::string const& identify() const { return m_identify; }
    void setIdentify(std::string identify) { m_identify = std::move(identify); }
    std::string const& note() const { return m_note; }
    void setNote(std::string note) { m_note = std::move(note); }
    bool needToSaveFile() const { return m_needToSaveFile; }
    void setNeedToSaveFile(bool need) { m_needToSaveFile = need; }
    std::string const& mscope() const { return m_mscope; }
    void setMscope(std::string scope) { m_mscope = std::move(scope); }
    bool nativeClient() const { return m_nativeClient; }
    void setNativeClient(bool native) { m_nativeClient = native; }

private:
    // Seals the archive under the key into the file, replacing it whole.
    static bool writeSealed(std::span<std::uint8_t const> archive, std::string const& key, std::string const& path);

    std::string m_identify;
    std::string m_note;
    bool m_needToSaveFile { false };
    std::string m_mscope;
    bool m_nativeClient { false };
    bool m_observing { false };
};
