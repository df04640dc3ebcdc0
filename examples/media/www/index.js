// The media demo: plays the one-second tone shipped beside this page (440 Hz, made once with
// `ffmpeg -f lavfi -i sine=frequency=440:duration=1 -ac 1 -ar 22050 -b:a 32k tone.mp3`), prints
// the events it listens to; when the tone has ended it records two seconds of MP3 from the
// microphone, prints the recording's path and plays it back. It also plays its one-second clip (see
// the video part below), then the same clip in a video element of the page (the component part),
// and leaves the host with status 0 when the recording, the clip and the element have ended.
var parts = { audio: false, video: false, component: false };
function finished(part) {
    parts[part] = true;
    if (parts.audio && parts.video && parts.component)
        vexa.host.exit(0);
}

function audio(action, parameters) {
    vexa.bridge.exec('audio', 'AudioExecMethod', [action, parameters]);
}

function fail(what) {
    return function (error) {
        console.error(what + ' failed: ' + error.code + ' ' + error.message);
        vexa.host.exit(1);
    };
}

// The player gets its source only after the listeners: a source given at creation can be ready
// before the listeners' calls arrive, and "canplay" would go unheard.
vexa.bridge.execSync('audio', 'AudioSyncExecMethod', ['CreatePlayer', ['tone', {}]]);

['canplay', 'play', 'ended'].forEach(function (name) {
    audio('addEventListener', ['tone', name, vexa.bridge.callbackId(function () {
        console.log('Event: ' + name);
        if (name === 'play')
            startVideo();
        if (name === 'ended')
            recordAndPlayBack();
    })]);
});
// Errors arrive as successes of the "error" listener, carrying a code and a message.
audio('addEventListener', ['tone', 'error', vexa.bridge.callbackId(fail('playing'))]);
audio('setStyles', ['tone', { src: '_www/tone.mp3' }]);
audio('play', ['tone', vexa.bridge.callbackId(function () { }, fail('play'))]);

// The video part: a player over the page plays clip.mp4 (160 x 90 at 10 frames a second, made
// once with `ffmpeg -f lavfi -i testsrc=size=160x90:rate=10:duration=1 -c:v libx264 -preset
// veryslow -crf 30 -pix_fmt yuv420p -movflags +faststart -an clip.mp4`), goes full screen at its
// first time update and back, and prints what it hears, each event once. It starts once the tone
// plays, so that the tone's first events are not kept waiting behind it.
function video(action, parameters) {
    vexa.bridge.exec('video', 'VideoPlayer_' + action, parameters);
}
function startVideo() {
    vexa.bridge.exec('video', 'VideoPlayer', ['clip', [0, 0, 320, 180], { src: '_www/clip.mp4', 'object-fit': 'contain' }]);
    var heard = {};
    ['timeupdate', 'fullscreenchange', 'ended', 'error'].forEach(function (name) {
        video('addEventListener', ['clip', name, vexa.bridge.callbackId(function (message) {
            if (name === 'fullscreenchange') {
                console.log('Video: fullscreenchange ' + message.detail.fullScreen);
                if (message.detail.fullScreen)
                    video('exitFullScreen', ['clip']);
                return;
            }
            if (heard[name])
                return;
            heard[name] = true;
            console.log('Video: ' + name);
            if (name === 'timeupdate')
                video('requestFullScreen', ['clip', 0]);
            if (name === 'ended' || name === 'error') {
                finished('video');
                startComponent();
            }
        })]);
    });
    video('play', ['clip']);
}

// The component part: a video element below the player plays the clip, with a cover child
// ("u-scalable") that holds a green badge over the picture and goes full screen with it. It
// goes full screen at its first time update and back, and prints what it hears, each event once.
function startComponent() {
    var heard = {};
    function once(name) {
        if (heard[name])
            return false;
        heard[name] = true;
        console.log('Component: ' + name);
        return true;
    }
    var element = vexa.page.createElement({
        type: 'video', ref: 'movie',
        styles: { left: 20, top: 200, width: 320, height: 180 },
        attributes: { src: './clip.mp4', objectFit: 'contain', showCenterPlayBtn: false },
        events: {
            play: function () { once('play'); },
            timeupdate: function () {
                if (once('timeupdate'))
                    element.call('requestFullScreen', {});
            },
            fullscreenchange: function (event) {
                console.log('Component: fullscreenchange ' + event.detail.fullScreen);
                if (event.detail.fullScreen)
                    element.call('exitFullScreen');
            },
            ended: function () {
                once('ended');
                finished('component');
            }
        },
        children: [{
            type: 'u-scalable', ref: 'cover',
            children: [{ type: 'view', ref: 'badge', styles: { left: 10, top: 10, width: 80, height: 24, backgroundColor: '#00c000' } }]
        }]
    });
    element.call('play');
}

// Recording.
function recordAndPlayBack() {
    vexa.bridge.exec('audio', 'RecorderExecMethod', ['record', ['take', vexa.bridge.callbackId(function (path) {
        console.log('Recorded: ' + path);
        vexa.bridge.execSync('audio', 'AudioSyncExecMethod', ['CreatePlayer', ['take', { src: path }]]);
        audio('addEventListener', ['take', 'ended', vexa.bridge.callbackId(function () {
            console.log('Recording: ended');
            finished('audio');
        })]);
        audio('addEventListener', ['take', 'error', vexa.bridge.callbackId(fail('playing the recording'))]);
        audio('play', ['take', vexa.bridge.callbackId(function () { }, fail('play the recording'))]);
    }, fail('recording')), { format: 'mp3', samplerate: 44100 }]]);
    setTimeout(function () {
        vexa.bridge.exec('audio', 'RecorderExecMethod', ['stop', ['take']]);
    }, 2000);
}
