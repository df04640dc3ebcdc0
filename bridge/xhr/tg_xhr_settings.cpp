/*
 * Builds an app's XHR settings from its manifest, keeping each default unless the key holds a
 * value of the right type.
 */
#include "bridge/xhr/tg_xhr_settings.h"

#include "runtime/app/tmb_core_app.h"

TGXHRSettings TGXHRSettings::of(TMBCoreApp const& app)
{
    auto const& settings = app.manifest().settings;
    TGXHRSettings read;
    if (auto const& ssl = settings["defSSLActive"]; ssl.isBool())
        read.sslActive = ssl.asBool();
    // A zero or negative limit counts as absent.
    if (auto const& limit = settings["xhrBodyLimit"]; limit.isInt() && limit.asInt() > 0)
        read.bodyLimit = limit.asInt();
    return read;
}
