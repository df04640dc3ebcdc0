/*
 * Turns manifest.json text into an AppManifest. parse checks the JSON shape, refuses a missing or
 * empty id and a launch path outside www/, then copies the sections it knows into the record. read
 * loads the file's bytes from an app folder and hands them to parse. Every shape failure carries
 * kManifestInvalid, while a file that cannot be read carries kManifestUnreadable with the file
 * manager's message.
 */
#include "runtime/app/app_manifest.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"

namespace runtime {

namespace {

foundation::Error invalid(std::string message)
{
    return foundation::Error { kManifestErrorDomain, kManifestInvalid, std::move(message) };
}

// The launch path normalised inside www/; nullopt when it is empty or leaves it.
std::optional<std::string> launchInsideWww(std::string const& launch)
{
    // Normalising folds "." and inner ".." away, so "./lib/../index.js" becomes "index.js", while
    // a leading ".." as in "../index.js" survives and is refused by the loop below.
    std::filesystem::path const path = std::filesystem::path(launch).lexically_normal();
    if (launch.empty() || path.is_absolute() || path.empty())
        return std::nullopt;
    for (auto const& part : path) {
        if (part == "..")
            return std::nullopt;
    }
    return path.generic_string();
}

}

foundation::ErrorOr<AppManifest> AppManifest::parse(std::string_view json)
{
    auto parsed = foundation::parseJson(json);
    if (!parsed)
        return invalid("manifest.json is not JSON: " + parsed.error().message);
    foundation::Value const& root = parsed.value();
    if (!root.isDictionary())
        return invalid("manifest.json is not an object");
    if (!root["id"].isString() || root["id"].asString().empty())
        return invalid("manifest.json has no id");
    // A launch that is missing or not a string counts the same as one that leaves www/.
    auto launch = root["launch"].isString() ? launchInsideWww(root["launch"].asString()) : std::nullopt;
    if (!launch)
        return invalid("manifest.json has no launch script inside www/");

    // An absent info is allowed, but one that is present must be an object, unlike features and
    // settings, which silently fall back to empty dictionaries.
    if (!root["info"].isNull() && !root["info"].isDictionary())
        return invalid("manifest.json's info is not an object");

    AppManifest manifest;
    manifest.device = root["device"];
    manifest.id = root["id"].asString();
    // A name that is missing or not a string falls back to the id.
    manifest.name = root["name"].isString() ? root["name"].asString() : manifest.id;
    manifest.launch = *launch;
    // Entries whose class name is not a string are dropped without an error, in plugins,
    // components and modules alike.
    for (auto const& [name, className] : root["plugins"].asDictionary()) {
        if (className.isString())
            manifest.plugins.emplace(name, className.asString());
    }
    for (auto const& [type, className] : root["components"].asDictionary()) {
        if (className.isString())
            manifest.pageFramework.registerComponent(type, className.asString());
    }
    for (auto const& [name, className] : root["modules"].asDictionary()) {
        if (className.isString())
            manifest.pageFramework.registerModule(name, className.asString());
    }
    manifest.features = root["features"].isDictionary() ? root["features"] : foundation::Value(foundation::Value::Dictionary());
    manifest.settings = root["settings"].isDictionary() ? root["settings"] : foundation::Value(foundation::Value::Dictionary());
    manifest.info = root["info"].isDictionary() ? root["info"] : foundation::Value(foundation::Value::Dictionary());
    return manifest;
}

foundation::ErrorOr<AppManifest> AppManifest::read(std::filesystem::path const& appFolder)
{
    auto bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(appFolder / "manifest.json");
    if (!bytes)
        return foundation::Error { kManifestErrorDomain, kManifestUnreadable, bytes.error().message };
    // The bytes are viewed as text in place for parse, with no copy.
    return parse(std::string_view(reinterpret_cast<char const*>(bytes->data()), bytes->size()));
}

}
