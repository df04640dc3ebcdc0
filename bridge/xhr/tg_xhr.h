#pragma once

// The XHR plugin: page scripts open a request under an id of their own, send it with a callback
// id and receive its records (tg_xhr_connection.h) until the final one. Actions (none answers
// directly; each ignores a call without arguments or whose request id is not a string):
//   open: [id, method, url, user, password, timeout ms]  sets the id's connection up (made when
//        missing) and opens it; values that are not strings count as absent; the method
//        defaults to "GET", the timeout to 120000 ms; the URL is passed through qn_URLEncode
//   send: [id, callback id, body, header fields]  sends the opened request; an id without a
//        connection is ignored; a body that is not a string is none
//   abort: [id]  aborts the id's connection, which stays in the table for another open:
//   overrideMimeType: [id, type]  kept in lower case on the id's connection (made when missing)
// A connection leaves the table when it ends (connectionEnd:); the app's XHR settings
// (tg_xhr_settings.h) apply to every connection made.
//
// Threading: main thread only. Lifetime: the frame owns the plugin. Connections are the kit's
// script objects, filed under the calling frame: its closing, and the plugin's release, abort
// them, so nothing more reaches the page.

#include "bridge/xhr/tg_xhr_connection.h"
#include "runtime/plugin/script_objects.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"

#include <string>
#include <string_view>

class TGXHR : public TGPlugin {
    OBJC_CLASS(TGXHR, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGXHR>&);

    TGXHR() = default;

    void open(Ref<TGMethod>);
    void send(Ref<TGMethod>);
    void abort(Ref<TGMethod>);
    void overrideMimeType(Ref<TGMethod>);

    // The id's connection, made and kept for the frame when missing.
    Ref<TGXHRConnection> getXHR(std::string const& requestId, std::string const& frameID);
    // The id's connection, or null; none is made.
    Ref<TGXHRConnection> connection(std::string_view requestId) const;
    // "connectionEnd:": drops the connection when it is the one under its id.
    void connectionEnd(Ref<TGXHRConnection>);

private:
    runtime::ScriptObjects<TGXHRConnection> m_connections { *this, &TGXHRConnection::abort };
};
