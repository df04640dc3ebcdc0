// The rooms demo: enters a room as "me", starts the local preview, shows the remote user the
// device brings in ("peer-b", manifest.json) once its camera is on, prints the room's events,
// takes a snapshot of the local preview after the peer's custom message and leaves the room.
// Then it plays a piece of music through the audio-effect module, prints its events and ends
// the host with status 0 once the piece has completed. The room's stand-in sends no media: it
// fills each view it renders into with its stream's colour and its user's name.
vexa.page.createElement({
    type: 'tx-local-view', ref: 'local',
    styles: { left: 20, top: 120, width: 165, height: 220, backgroundColor: '#2a5f9e' }
});
vexa.page.createElement({
    type: 'tx-remote-view', ref: 'remote',
    styles: { left: 205, top: 120, width: 165, height: 220, backgroundColor: '#9e3a2a' },
    attributes: { userId: 'peer-b' }
});

function on(name, handler) {
    vexa.page.addEventListener(name, function (event) { handler(event.data); });
}
function room(name, data) { console.log('Room: ' + name + ' ' + JSON.stringify(data)); }

var statisticsShown = false;
on('onEnterRoom', function (data) {
    room('onEnterRoom', data);
    vexa.page.callModule('trtc', 'startLocalPreview', { isFrontCamera: true });
});
on('onRemoteUserEnterRoom', function (data) { room('onRemoteUserEnterRoom', data); });
on('onUserVideoAvailable', function (data) {
    room('onUserVideoAvailable', data);
    if (data[1])
        vexa.page.callModule('trtc', 'startRemoteView', { userId: data[0] });
});
on('onStatistics', function (data) {
    var remote = data[0].remoteArray;
    if (statisticsShown || remote.length === 0)
        return;
    statisticsShown = true;
    room('onStatistics', remote.map(function (entry) { return entry.userId; }));
});
on('onRecvCustomCmdMsg', function (data) {
    room('onRecvCustomCmdMsg', data);
    vexa.page.callModule('trtc', 'snapshotVideo', {});
});
on('onSnapshotComplete', function (data) {
    // JPEG in Base64 lines of 64 characters.
    var lines = data.length ? data[0].split('\r\n') : [];
    console.log('Room: onSnapshotComplete ' + (lines.length && lines[0].indexOf('/9j/') === 0 ? 'JPEG' : 'none') +
        ' in ' + lines.length + ' lines');
    vexa.page.callModule('trtc', 'exitRoom');
});
on('onExitRoom', function (data) {
    room('onExitRoom', data);
    vexa.page.callModule('audio-effect', 'startPlayMusic', { id: 7, loopCount: 0 });
});
on('onError', function (data) {
    room('onError', data);
    vexa.host.exit(1);
});

function music(name) {
    return function (data) {
        console.log('Music: ' + name + ' ' + JSON.stringify(data));
        if (name === 'onComplete')
            vexa.host.exit(0);
    };
}
['onStart', 'onPlayProgress', 'onComplete'].forEach(function (name) { on(name, music(name)); });

vexa.page.callModule('trtc', 'sharedInstance');
vexa.page.callModule('trtc', 'enterRoom', {
    sdkAppId: 1400000001, userId: 'me', userSig: 'demo-user-signature', roomId: 1001, appScene: 0
});
