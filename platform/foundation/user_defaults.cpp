/*
 * Keeps one dictionary per preferences file in memory under a mutex. The dictionary is loaded by
 * the constructor and by reload, and every set or removal writes it through as a binary property
 * list. A failed write leaves m_dirty set, so synchronize or the next change tries again;
 * readLocked clears the flag because memory then matches the file. standardUserDefaults caches one
 * shared instance and builds a new one when the current sandbox or the file name changes.
 */
#include "platform/foundation/user_defaults.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/coercion.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/system_log.h"

namespace foundation {
namespace {

constexpr std::string_view logCategory = "defaults";

struct Standard {
    std::mutex mutex;
    std::shared_ptr<Sandbox const> sandbox;
    std::shared_ptr<NSUserDefaults> defaults;
};

Standard& standard()
{
    static Standard instance;
    return instance;
}

}

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults()
{
    // The sandbox and bundle are read before the lock is taken, so the comparison below uses this
    // call's view of both.
    auto sandbox = Sandbox::current();
    auto domain = NSBundle::mainBundle()->bundleIdentifier();
    // The file name is the bundle identifier plus ".plist", or "main.plist" when the identifier is
    // empty.
    auto file = sandbox->preferences() / ((domain.empty() ? "main" : domain) + ".plist");
    auto& state = standard();
    std::lock_guard lock(state.mutex);
    // Sandboxes are compared by pointer identity, so a replaced sandbox object counts as a change
    // even when its paths match; the file comparison catches a changed bundle identifier.
    if (!state.defaults || state.sandbox != sandbox || state.defaults->file() != file) {
        state.sandbox = sandbox;
        // The previous instance is left untouched; callers still holding it keep their own copy
        // alive.
        state.defaults = std::make_shared<NSUserDefaults>(file);
    }
    return state.defaults;
}

NSUserDefaults::NSUserDefaults(Path file) : m_file(std::move(file))
{
    std::lock_guard lock(m_mutex);
    readLocked();
}

Value NSUserDefaults::objectForKey(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    // A missing key answers a copy of the dictionary's shared empty Value, which is a null.
    return m_values[key];
}

std::optional<std::string> NSUserDefaults::stringForKey(std::string_view key) const
{
    auto value = objectForKey(key);
    // Values that are neither strings nor numbers answer nothing rather than a coerced text.
    if (!value.isString() && !value.isNumber())
        return std::nullopt;
    return stringValue(value, {});
}

std::int64_t NSUserDefaults::integerForKey(std::string_view key) const
{
    // The lenient coercions take 0, or false, as the fallback for values they cannot read.
    return lenientIntValue(objectForKey(key), 0);
}

double NSUserDefaults::doubleForKey(std::string_view key) const
{
    return lenientDoubleValue(objectForKey(key), 0);
}

bool NSUserDefaults::boolForKey(std::string_view key) const
{
    return lenientBoolValue(objectForKey(key), false);
}

Value::Dictionary NSUserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(m_mutex);
    return m_values;
}

void NSUserDefaults::set(std::string key, Value value)
{
    // Null is checked before the lock is taken, because removeObjectForKey takes the same mutex
    // itself.
    if (value.isNull())
        return removeObjectForKey(key);
    // A rejected value leaves whatever was stored under the key as it was; the only trace is the
    // log line.
    if (!hasPlistForm(value)) {
        SystemLog::write(SystemLog::Level::error, logCategory, "not stored, a null or a NUL character inside the value for \"" + key + "\"");
        return;
    }
    std::lock_guard lock(m_mutex);
    m_values.set(std::move(key), std::move(value));
    // Marked dirty before the write, so a failed write leaves the flag set for synchronize or the
    // next change; writeLocked logs its own errors.
    m_dirty = true;
    (void)writeLocked();
}

void NSUserDefaults::removeObjectForKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    // Removing an absent key changes nothing and writes nothing.
    if (!m_values.remove(key))
        return;
    m_dirty = true;
    (void)writeLocked();
}

ErrorOr<void> NSUserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    // When nothing is dirty, the last write or read already matches memory, so this succeeds
    // without touching the disk.
    return m_dirty ? writeLocked() : ErrorOr<void>();
}

void NSUserDefaults::reload()
{
    std::lock_guard lock(m_mutex);
    readLocked();
}

ErrorOr<void> NSUserDefaults::writeLocked()
{
    auto& files = NSFileManager::defaultManager();
    auto bytes = plistFromValue(m_values, PlistFormat::binary);
    // A serialisation failure skips both the folder creation and the write, and becomes the
    // reported error.
    ErrorOr<void> written = bytes ? files.createDirectoryAtPath(m_file.parent_path(), true) : bytes.error();
    if (written)
        written = files.writeFileAtomically(m_file, *bytes);
    if (!written) {
        SystemLog::write(SystemLog::Level::error, logCategory, m_file.string() + " not written: " + written.error().description());
        return written;
    }
    // The flag is cleared only after the whole write has succeeded.
    m_dirty = false;
    return {};
}

void NSUserDefaults::readLocked()
{
    // Memory is reset first, so a missing or unreadable file leaves empty defaults rather than the
    // previous contents.
    m_values = {};
    m_dirty = false;
    auto& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(m_file))
        return;
    auto bytes = files.contentsOfFileAtPath(m_file);
    auto root = bytes ? valueFromPlist(*bytes) : ErrorOr<Value>(bytes.error());
    // A file whose root is not a dictionary is treated like an unreadable one: it is logged, and
    // the defaults stay empty.
    if (root && root->isDictionary()) {
        m_values = root->asDictionary();
        return;
    }
    SystemLog::write(SystemLog::Level::error, logCategory,
                     m_file.string() + " unreadable: " + (root ? "not a dictionary" : root.error().description()));
}

}
