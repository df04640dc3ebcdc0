// The windows part of the demo: before the page says goodbye it opens a second window, hears
// it load, asks about it, runs a line of script in it, and closes it again.
(function () {
    function ui(action, P) { vexa.bridge.exec('UI', 'execMethod', ['UI', action, P]); }
    function query(action, P) { return vexa.bridge.execSync('UI', 'syncExecMethod', ['UI', action, P]); }

    function openSecondWindow(then) {
        var events = vexa.bridge.callbackId(function (e) {
            console.log('Second window: ' + e.evt);
            if (e.evt === 'loaded') {
                console.log('Its descriptor: ' + query('getSelfWindow', ['hello-second']));
                var names = query('enumWindow', []).map(function (w) { return w.uuid; });
                console.log('Windows: ' + names.join(', '));
                ui('evalJS', ['hello-second', ["console.log('The second window says: ' + document.title);" +
                    "vexa.bridge.exec('UI', 'execMethod', ['UI', 'close', ['hello-second', ['none', 0]]]);"]]);
            } else if (e.evt === 'close') {
                then();
            }
        });
        ui('NWindow', ['hello-second', ['second.html', { top: '60%', height: '40%' }, events, null, { from: 'hello' }]]);
        ui('addEventListener', ['hello-second', ['loaded']]);
        ui('addEventListener', ['hello-second', ['close']]);
        ui('show', ['hello-second', ['none', 0]]);
    }

    // index.js says goodbye through leave(); the second window comes first.
    var sayGoodbye = window.leave;
    window.leave = function (status) {
        openSecondWindow(function () { sayGoodbye(status); });
    };
})();
