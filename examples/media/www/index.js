// The media demo: plays the one-second tone shipped beside this page (440 Hz, made once with
// `ffmpeg -f lavfi -i sine=frequency=440:duration=1 -ac 1 -ar 22050 -b:a 32k tone.mp3`), prints
// the events it listens to; when the tone has ended it records two seconds of MP3 from the
// microphone, prints the recording's path, plays it back and leaves the host with status 0 when
// the recording has ended.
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
            recordAndPlayBack();
    })]);
});
// Errors arrive as successes of the "error" listener, carrying a code and a message.
audio('addEventListener', ['tone', 'error', vexa.bridge.callbackId(fail('playing'))]);
audio('play', ['tone', vexa.bridge.callbackId(function () { }, fail('play'))]);

// Recording.
function recordAndPlayBack() {
    vexa.bridge.exec('audio', 'RecorderExecMethod', ['record', ['take', vexa.bridge.callbackId(function (path) {
        console.log('Recorded: ' + path);
        vexa.bridge.execSync('audio', 'AudioSyncExecMethod', ['CreatePlayer', ['take', { src: path }]]);
        audio('addEventListener', ['take', 'ended', vexa.bridge.callbackId(function () {
            console.log('Recording: ended');
            vexa.host.exit(0);
        })]);
        audio('addEventListener', ['take', 'error', vexa.bridge.callbackId(fail('playing the recording'))]);
        audio('play', ['take', vexa.bridge.callbackId(function () { }, fail('play the recording'))]);
    }, fail('recording')), { format: 'mp3', samplerate: 44100 }]]);
    setTimeout(function () {
        vexa.bridge.exec('audio', 'RecorderExecMethod', ['stop', ['take']]);
    }, 2000);
}
