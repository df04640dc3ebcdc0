/*
 * Copies the zip plugin's limits from the app manifest's settings into a default-initialised
 * struct, passing each field's current default to the reader as the value to use; a null app skips
 * all three reads.
 */
#include "bridge/zip/tgz_settings.h"

#include "runtime/app/tmb_core_app.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

TGZSettings TGZSettings::fromApp(objc::Ref<TMBCoreApp> const& app)
{
    TGZSettings settings;
    if (!app)
        return settings;
    auto const& values = app->manifest().settings;
    settings.unzip.maxEntries = TGPluginParamHelper::getNSUIntegerValueInDict(values, "zipMaxEntries", settings.unzip.maxEntries);
    settings.unzip.maxUnpackedBytes
        = TGPluginParamHelper::getNSUIntegerValueInDict(values, "zipMaxUnpackedBytes", settings.unzip.maxUnpackedBytes);
    settings.maxImagePixels = TGPluginParamHelper::getNSUIntegerValueInDict(values, "compressImageMaxPixels", settings.maxImagePixels);
    return settings;
}
