// The rooms demo: places the local preview and a remote user's view side by side, plays a piece
// of music through the audio-effect module and prints its events, then leaves the host with
// status 0 once the piece has completed. The room's stand-in sends no media: the views show
// their elements' own colours until the room draws a stream into them, and the piece, which
// names no file, lasts the device's "musicSeconds" (manifest.json).
vexa.page.createElement({
    type: 'tx-local-view', ref: 'local',
    styles: { left: 20, top: 120, width: 165, height: 220, backgroundColor: '#2a5f9e' }
});
vexa.page.createElement({
    type: 'tx-remote-view', ref: 'remote',
    styles: { left: 205, top: 120, width: 165, height: 220, backgroundColor: '#9e3a2a' },
    attributes: { userId: 'peer-b' }
});

function print(name) {
    return function (event) {
        console.log('Music: ' + name + ' ' + JSON.stringify(event.data));
        if (name === 'onComplete')
            vexa.host.exit(0);
        if (name === 'onError')
            vexa.host.exit(1);
    };
}
['onStart', 'onPlayProgress', 'onComplete', 'onError'].forEach(function (name) {
    vexa.page.addEventListener(name, print(name));
});
vexa.page.callModule('audio-effect', 'startPlayMusic', { id: 7, loopCount: 0 });
