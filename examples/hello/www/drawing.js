// When the page is about to leave, draws a card over it (a rectangle, text and a picture from a
// bitmap), saves the bitmap to "_doc/hello/" and reads it back as Base64, then leaves.
(function () {
    var exit = vexa.host.exit;
    function drawn(action, parameters) {
        vexa.bridge.exec('NativeObj', action, parameters);
    }

    // A 16 x 16 picture: a blue disc on orange.
    var picture = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAOklEQVR42mP4P5XhPyWYgWYGyEVdQsFEG4CukZBBDKRoxmYI9QwgVjO6IcPJgIGPBaokJKokZbrnRgCfmHK/KgEh5QAAAABJRU5ErkJggg==';

    function draw(then) {
        function failed(what) {
            return function (error) {
                console.error(what + ' failed: ' + error.code + ' ' + error.message);
                then();
            };
        }
        drawn('Bitmap', ['hello-picture', 'picture']);
        drawn('loadBase64Data', ['hello-picture', picture, vexa.bridge.callbackId(function () {
            drawn('View', ['card', 'hello-card', { left: 190, top: 560, width: 180, height: 180 }, [
                { tag: 'rect', position: { left: 0, top: 0, width: 180, height: 180 }, rectStyles: { color: '#2E7D32', radius: 16 } },
                { tag: 'font', text: 'Drawn', position: { left: 0, top: 8, width: 180, height: 40 },
                  textStyles: { color: '#FFFFFF', size: 28, align: 'center', weight: 'bold' } },
                { tag: 'img', src: { __id__: 'hello-picture' }, position: { left: 50, top: 60, width: 80, height: 80 } }
            ]]);
            drawn('show', [null, 'hello-card']);
            console.log('Drew a card over the page.');
            drawn('save', ['hello-picture', '_doc/hello/picture.png', { overwrite: true }, vexa.bridge.callbackId(function (saved) {
                console.log('Saved the bitmap: ' + saved.w + ' x ' + saved.h + ', ' + saved.size + ' bytes');
                var text = vexa.bridge.execSync('NativeObj', 'toBase64Data', ['hello-picture']);
                console.log('Read it back as ' + text.substring(0, text.indexOf(',')) + ' text.');
                then();
            }, failed('save'))]);
        }, failed('loadBase64Data'))]);
    }

    vexa.host.exit = function (status) {
        vexa.host.exit = exit;
        draw(function () { exit(status); });
    };
})();
