// The services demo: prints what the phone's services tell the page, then leaves the host
// with status 0.
console.log('Services demo');

// ---- Share and speech ----
// Lists the share services, signs in to our sample provider and sends through it, shares
// through the system sheet (the user taps "Share"), then runs a recognition the device feeds.
(function () {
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
})();
// ---- end of share and speech ----
