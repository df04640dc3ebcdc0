// The media demo: plays the one-second tone shipped beside this page (440 Hz, made once with
// `ffmpeg -f lavfi -i sine=frequency=440:duration=1 -ac 1 -ar 22050 -b:a 32k tone.mp3`), prints
// the events it listens to, and leaves the host with status 0 when the tone has ended.
function audio(action, parameters) {
    vexa.bridge.exec('audio', 'AudioExecMethod', [action, parameters]);
}

function fail(what) {
    return function (error) {
        console.error(what + ' failed: ' + error.code + ' ' + error.message);
        vexa.host.exit(1);
    };
}

vexa.bridge.execSync('audio', 'AudioSyncExecMethod', ['CreatePlayer', ['tone', { src: '_www/tone.mp3' }]]);

['canplay', 'play', 'ended'].forEach(function (name) {
    audio('addEventListener', ['tone', name, vexa.bridge.callbackId(function () {
        console.log('Event: ' + name);
        if (name === 'ended')
            vexa.host.exit(0);
    })]);
});
// Errors arrive as successes of the "error" listener, carrying a code and a message.
audio('addEventListener', ['tone', 'error', vexa.bridge.callbackId(fail('playing'))]);
audio('play', ['tone', vexa.bridge.callbackId(function () { }, fail('play'))]);
