// The services demo: prints what the phone's services tell the page, then leaves the host
// with status 0.
console.log('Services demo');

// ---- Geolocation: a position with its address, then a watch over the device's track, cleared
// after three answers. The location prompt is answered "when in use" (manifest.json's device).
(function () {
    var exit = vexa.host.exit;
    function at(position) {
        return position.latitude.toFixed(4) + ', ' + position.longitude.toFixed(4);
    }
    function failed(what, then) {
        return function (error) {
            console.error(what + ' failed: ' + error.code + ' ' + error.message);
            then();
        };
    }
    function geolocation(then) {
        var answers = 0;
        vexa.bridge.exec('geolocation', 'getCurrentPosition', [vexa.bridge.callbackId(function (position) {
            console.log('Position: ' + at(position) + ' (' + position.coordsType + '), ' +
                position.address.city + ' ' + position.address.district + ', ' + position.addresses);
            vexa.bridge.exec('geolocation', 'watchPosition', [vexa.bridge.callbackId(function (moved) {
                answers += 1;
                console.log('Watch ' + answers + ': ' + at(moved));
                if (answers === 3) {
                    vexa.bridge.exec('geolocation', 'clearWatch', ['demo-watch']);
                    console.log('Watch cleared.');
                    then();
                }
            }, failed('watchPosition', then)), 'demo-watch', false, null, null, false]);
        }, failed('getCurrentPosition', then)), false, null, null, null, true]);
    }
    vexa.host.exit = function (status) {
        vexa.host.exit = exit;
        geolocation(function () { exit(status); });
    };
})();
// ---- end of geolocation.

// ---- Payment: lists the channels and pays an order through the mobile payment channel; the
// provider's app returns through the "alixpay" URL type (manifest.json's device), and the
// result is verified with the test key the settings name. Runs before geolocation.
(function () {
    var exit = vexa.host.exit;
    function payment(action, args) { vexa.bridge.exec('Payment', action, args); }
    function pay(then) {
        payment('getChannels', [vexa.bridge.callbackId(function (channels) {
            var names = [];
            for (var i = 0; i < channels.length; i++)
                names.push(channels[i].description + ' (' + channels[i].id + (channels[i].serviceReady ? ', ready' : '') + ')');
            console.log('Payment channels: ' + names.join(', '));
            payment('request', ['alipay', 'out_trade_no=demo-1&total_amount=0.01', vexa.bridge.callbackId(function (paid) {
                console.log('Paid through ' + paid.channel + ': ' + JSON.parse(paid.rawdata).resultStatus);
                then();
            }, function (error) {
                console.log('Payment failed: ' + error.code + ' ' + error.message);
                then();
            })]);
        }, function () { then(); })]);
    }
    vexa.host.exit = function (status) {
        vexa.host.exit = exit;
        pay(function () { exit(status); });
    };
})();
// ---- end of payment.

// ---- Share and speech ----
// Lists the share services, signs in to our sample provider and sends through it, shares
// through the system sheet (the user taps "Share"), then runs a recognition the device feeds.
// Starts once push is done.
var shareAndSpeech = function () {
    function answer(then) {
        return vexa.bridge.callbackId(then, function (error) {
            console.log('Error ' + error.code + ': ' + error.message);
            vexa.host.exit(1);
        });
    }
    function share(action, args) { vexa.bridge.exec('Share', action, args); }
    function speech(action, args) { vexa.bridge.exec('Speech', action, args); }

    function recognize() {
        speech('addEventListener', ['recognizing', vexa.bridge.callbackId(function (event) {
            console.log('Hearing: ' + event.partialResult);
        })]);
        speech('addEventListener', ['volumeChange', vexa.bridge.callbackId(function (event) {
            console.log('Volume: ' + event.volume);
        })]);
        speech('addEventListener', ['end', vexa.bridge.callbackId(function () {
            console.log('Recognition ended');
            logIn();
        })]);
        speech('startRecognize', [answer(function (result) {
            console.log('Heard: ' + result.result);
        }), { engine: 'sample', lang: 'en-us' }]);
    }

    // Logs in through our sample provider, unless the login the last run saved is read back.
    // The user sends the app to the background once logged in, which saves the login.
    function logIn() {
        function oauth(action, args) { vexa.bridge.exec('OAuth', action, args); }
        oauth('getServices', [answer(function (services) {
            var names = [];
            for (var i = 0; i < services.length; i++)
                names.push(services[i].id);
            console.log('Login services: ' + names.join(', '));
            oauth('getUserInfo', ['sample', vexa.bridge.callbackId(function (user) {
                console.log('Saved login read back: ' + user.nickname);
                vexa.host.exit(0);
            }, function (error) {
                console.log('Not logged in yet (' + error.code + ')');
                oauth('login', ['sample', answer(function (login) {
                    console.log('Logged in to sample: ' + login.openid);
                    setTimeout(function () { vexa.host.exit(0); }, 2000);
                }), { scope: 'base' }]);
            })]);
        })]);
    }

    share('getServices', [answer(function (services) {
        var names = [];
        for (var i = 0; i < services.length; i++)
            names.push(services[i].id + (services[i].authenticated ? ' (signed in)' : ''));
        console.log('Share services: ' + names.join(', '));
        share('authorize', [answer(function (service) {
            console.log('Signed in to ' + service.id + ': ' + service.authenticated);
            share('send', [answer(function (code) {
                console.log('Sent through ' + service.id + ': ' + code);
                share('sendWithSystem', [answer(function (code) {
                    console.log('Shared through the system sheet: ' + code);
                    recognize();
                }), { content: 'Hello from the services demo', href: 'https://example.com/services' }]);
            }), 'sample', { title: 'Services demo', content: 'Hello', extra: { scene: 'WXSceneSession' } }]);
        }), 'sample']);
    })]);
};
// ---- end of share and speech ----

// ---- Push ----
// The phone's push service gives the app a token; the user taps a notification while the app
// is in the background, and another message arrives while it is in the foreground. The page
// prints the token, the notification permission, the message received in the foreground and
// then the tapped one, replayed when the page starts listening for taps. Then the page makes
// two local notifications, one with an icon from www, and the user taps each banner; then
// share and speech.
var __Mkey__Push__ = {
    execCallback_Push: function (id, type, record) {
        // A line separator inside the text is shown by name, so the console line stays one line.
        var content = String(record.content).split('\u2028').join('<LS>');
        console.log('Push ' + type + ' (' + id + '): ' + content + ' ' + JSON.stringify(record.payload));
        var local = record.payload && record.payload.local;
        if (local === 1) {
            // A local notification shows in the foreground; the page hears of it when it is tapped.
            vexa.bridge.exec('push', 'createMessage', ['Tap to go on', { local: 2 },
                { title: 'Next step', delay: 1, sound: 'none' }]);
        } else if (local === 2) {
            shareAndSpeech();
        } else if (type === 'receive') {
            vexa.bridge.exec('push', 'addEventListener', ['', 'taps', 'click']);
        } else {
            vexa.bridge.exec('push', 'createMessage', ['Your local reminder', { local: 1 },
                { title: 'Reminder', icon: '_www/icon.png', delay: 1 }]);
        }
    }
};

vexa.bridge.exec('push', 'addEventListener', ['', 'messages', 'receive']);

// The token and the permission come once the phone has answered the registration.
setTimeout(function () {
    var info = vexa.bridge.execSync('push', 'getClientInfo', []);
    console.log('Token: ' + info.token);
    console.log('Notifications: ' + vexa.bridge.execSync('navigator', 'checkPermission', ['NOTIFITION']));
}, 500);
// ---- end of push ----
