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

vexa.host.exit(0);
