// The services demo: the phone's push service gives the app a token; the user taps a
// notification while the app is in the background, and another message arrives while it is in
// the foreground. The page prints the token, the notification permission, the message received
// in the foreground and then the tapped one, replayed when the page starts listening for taps.
var __Mkey__Push__ = {
    execCallback_Push: function (id, type, record) {
        // A line separator inside the text is shown by name, so the console line stays one line.
        var content = String(record.content).split('\u2028').join('<LS>');
        console.log('Push ' + type + ' (' + id + '): ' + content + ' ' + JSON.stringify(record.payload));
        if (type === 'receive')
            vexa.bridge.exec('push', 'addEventListener', ['', 'taps', 'click']);
        else
            vexa.host.exit(0);
    }
};

vexa.bridge.exec('push', 'addEventListener', ['', 'messages', 'receive']);

// The token and the permission come once the phone has answered the registration.
setTimeout(function () {
    var info = vexa.bridge.execSync('push', 'getClientInfo', []);
    console.log('Token: ' + info.token);
    console.log('Notifications: ' + vexa.bridge.execSync('navigator', 'checkPermission', ['NOTIFITION']));
}, 500);
