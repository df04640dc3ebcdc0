// The demo page: greets, asks the navigator about the screen, counts its runs in storage, writes
// a log line, writes a note and reads it back, zips the notes folder and unzips it again, opens
// an action sheet and closes it, shows a waiting view and ends it, shows and hides the menu,
// shows a toast, and leaves the host with status 0.
console.log('Hello from the vexa shell!');

var orientation = vexa.bridge.execSync('navigator', 'getOrientation', []);
var statusBarHeight = vexa.bridge.execSync('navigator', 'getStatusbarHeight', []);
console.log('Orientation: ' + orientation + ', status bar height: ' + statusBarHeight);

// Storage answers "string:<value>", or "null:" for a key it does not have.
var stored = vexa.bridge.execSync('storage', 'getItem', ['hello.runs']);
var runs = stored.indexOf('string:') === 0 ? parseInt(stored.substring(7), 10) + 1 : 1;
vexa.bridge.execSync('storage', 'setItem', ['hello.runs', String(runs)]);
console.log('This page has run ' + runs + (runs === 1 ? ' time' : ' times') + ' in this sandbox.');

vexa.bridge.exec('log', 'logLevel', ['info', 'hello page, run ' + runs]);
console.log('Wrote a line to the app log.');

function leave(status) {
    console.log('Goodbye.');
    vexa.host.exit(status);
}

function failed(what) {
    return function (error) {
        console.error(what + ' failed: ' + error.code + ' ' + error.message);
        leave(1);
    };
}

// Asynchronous file actions take [callbackId, [parameters...]] and answer once.
function file(action, parameters, then) {
    vexa.bridge.exec('file', action, [vexa.bridge.callbackId(then, failed(action)), parameters]);
}

// Zip actions take [from, to, callbackId].
function zip(action, from, to, then) {
    vexa.bridge.exec('zip', action, [from, to, vexa.bridge.callbackId(then, failed(action))]);
}

var note = 'Run ' + runs + ' was here.';

// Type 2 is the app's private documents, "_doc/" to scripts. Each run starts from an empty
// "hello" folder there, since zipping refuses to overwrite an archive.
file('requestFileSystem', [2], function (documents) {
    var work = documents.root.fullPath + 'hello';
    file('getDirectory', [documents.root.fullPath, 'hello', { create: true }], function () {
        file('removeRecursively', [work], function () {
            file('getDirectory', [documents.root.fullPath, 'hello/notes', { create: true }], function (notes) {
                file('getFile', [notes.fullPath, 'note.txt', { create: true }], function (entry) {
                    file('write', [entry.fullPath, note, 0], function () {
                        file('readAsText', [entry.fullPath], function (text) {
                            console.log('Read back: ' + text);
                            zipAndUnzip(work);
                        });
                    });
                });
            });
        });
    });
});

function zipAndUnzip(work) {
    zip('compress', '_doc/hello/notes', '_doc/hello/notes.zip', function () {
        zip('decompress', '_doc/hello/notes.zip', '_doc/hello/copy', function () {
            file('readAsText', [work + '/copy/note.txt'], function (copy) {
                console.log('Unzipped: ' + copy);
                nativeUi();
            });
        });
    });
}

// Native UI actions take their own arguments as argument 1; argument 0 is a callback id or a uuid.
function nativeUi() {
    var sheet = {
        title: 'Share the note',
        cancel: 'Cancel',
        buttons: [{ title: 'Copy' }, { title: 'Delete', style: 'destructive' }]
    };
    vexa.bridge.exec('nativeUI', 'actionSheet', [null, [sheet, vexa.bridge.callbackId(function (index) {
        // A script that closes the sheet hears -1.
        console.log('Action sheet closed by its uuid: ' + index);
        waitingView();
    }), 'hello-sheet']]);
    vexa.bridge.exec('nativeUI', '_NativeObj_close', ['hello-sheet']);
}

function waitingView() {
    vexa.bridge.exec('nativeUI', 'WaitingView', ['hello-wait', ['Tidying up', { modal: false }, vexa.bridge.callbackId(function (code) {
        console.log('Waiting view ended: ' + code);
        menu();
    })]]);
    vexa.bridge.exec('nativeUI', 'closeWaiting', []);
}

function menu() {
    vexa.bridge.exec('nativeUI', 'showMenu', [null, [{ title: 'More' }, [{ title: 'About' }, { title: 'Sync', checked: true }],
        vexa.bridge.callbackId(function () {})]]);
    vexa.bridge.exec('nativeUI', 'hideMenu', []);
    console.log('Menu shown and hidden.');
    // The toast stays up for 3.5 seconds, long enough to be in a screenshot taken at the end.
    vexa.bridge.exec('nativeUI', 'toast', [null, ['Hello from the vexa shell', { duration: 'long' }]]);
    leave(0);
}
