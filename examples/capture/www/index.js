// The capture demo on a simulated phone (the manifest's "device"): a native question that the
// device's user (device/user.json) answers by tapping a button, and the answer the page hears,
// marked by a red square that bounces (the user's screenshot catches it mid-bounce); before it,
// the page's own photos compressed for sending, the size and orientation of one taken with the
// phone on its side, and a picture and a clip of its own saved into the phone's photo library
// (the first save asks for access, which the user grants; see the picker's block at the end). Before the saves the page
// lists the phone's albums as the picker sees them, and the lengths of its videos; after them it
// exports the library's clip as a picked video, copied and compressed; at its end it decodes its
// own animated GIF as the picker previews one. Last, the user crops a library photo in the crop
// step.
// The phone's photo library starts from device/photos, its camera sees device/camera; the
// page's own photos are in www/photos.
var buttons = ['Not now', 'Take a photo'];

// The page's two photos made ready to send: at most 1080 pixels on their short side, quality 0.5.
function call(action, args) { return vexa.bridge.execSync('invocation', action, args); }
['landscape.jpg', 'portrait.jpg'].forEach(function (name) {
    var path = vexa.bridge.execSync('file', 'convertLocalFileSystemURL', ['_www/photos/' + name]);
    var image = call('invoke', ['UIImage', 'imageWithContentsOfFile:', [{ type: 'string', value: path }]]);
    var data = call('invoke', ['QN_LubanCompress', 'dataWithOriginalImage:quality:',
        [{ type: 'object', value: image.value }, { type: 'number', value: 0.5 }]]);
    console.log('Compressed ' + name + ' to ' + call('__exec', [data.value, 'length']).value + ' bytes');
});

// The photo taken with the phone on its side: stored 320 x 240, shown upright by its EXIF
// orientation (3, right).
var turnedPath = vexa.bridge.execSync('file', 'convertLocalFileSystemURL', ['_www/photos/turned.jpg']);
var turned = call('invoke', ['UIImage', 'imageWithContentsOfFile:', [{ type: 'string', value: turnedPath }]]);
var shown = call('invoke', ['NSValue', 'valueWithCGSize:', [{ type: 'struct', value: call('__exec', [turned.value, 'size']).value }]]);
console.log('turned.jpg shows ' + call('__exec', [shown.value, 'description']).value
    + ', orientation ' + call('__exec', [turned.value, 'imageOrientation']).value);

// The albums the picker lists (the camera roll first; folders and the hidden album left out),
// then the duration of each video in the camera roll.
function listAlbums(then) {
    // An album's items follow the picker's switches, which the picker controller would set.
    var config = call('invoke', ['QNPKImagePickerConfig', 'sharedInstance', []]);
    call('__exec', [config.value, 'setAllowPickingImage:', [{ type: 'boolean', value: true }]]);
    call('__exec', [config.value, 'setAllowPickingVideo:', [{ type: 'boolean', value: true }]]);
    var manager = call('invoke', ['QNPKImageManager', 'manager', []]);
    var answered = vexa.bridge.callbackId(function (albums) {
        var count = call('__exec', [albums[0].value, 'count']).value;
        for (var i = 0; i < count; ++i) {
            var album = call('__exec', [albums[0].value, 'objectAtIndex:', [{ type: 'number', value: i }]]);
            console.log('Album ' + call('__exec', [album.value, 'name']).value + ': '
                + call('__exec', [album.value, 'count']).value + ' items');
            if (call('__exec', [album.value, 'isCameraRoll']).value)
                showDurations(call('__exec', [album.value, 'models']));
        }
        then();
    }, function () {});
    call('__exec', [manager.value, 'getAllAlbums:allowPickingImage:needFetchAssets:completion:', [{ type: 'boolean', value: true },
        { type: 'boolean', value: true }, { type: 'boolean', value: true }, { type: '@block(@)', value: answered }]]);
}

// QNPKAssetMediaTypeVideo is 3.
function showDurations(models) {
    var count = call('__exec', [models.value, 'count']).value;
    for (var i = 0; i < count; ++i) {
        var model = call('__exec', [models.value, 'objectAtIndex:', [{ type: 'number', value: i }]]);
        if (call('__exec', [model.value, 'type']).value === 3) {
            var asset = call('__exec', [model.value, 'asset']);
            console.log('Video ' + call('__exec', [asset.value, 'valueForKey:', [{ type: 'string', value: 'filename' }]]).value
                + ' lasts ' + call('__exec', [model.value, 'timeLength']).value
                + (call('__exec', [model.value, 'isSlowMotionVideo']).value ? ', slow motion' : ''));
        }
    }
}

// One save after the other, then the question.
function save(path, then) {
    vexa.bridge.exec('gallery', 'save', [path, vexa.bridge.callbackId(function (answer) {
        console.log('Saved ' + path + ': ' + answer.path);
        then();
    }, function (error) {
        console.log('Not saved ' + path + ': ' + error.code + ' ' + error.message);
        then();
    })]);
}
listAlbums(function () { save('photos/badge.png', function () { save('_www/clip.mp4', ask); }); });

function ask() {
    // The page gives up on the question after half a minute.
    var unanswered = setTimeout(function () { console.log('No answer'); }, 30000);
    console.log('Asking: Take a photo of the sunset?');
    vexa.bridge.exec('nativeUI', 'confirm', [null, ['The light is good now.', vexa.bridge.callbackId(function (index) {
        clearTimeout(unanswered);
        console.log('Answer: ' + buttons[index]);
        markTheChoice();
    }), 'Take a photo of the sunset?', buttons]]);
}

// A red square over the page bounces as the picker's selection mark does.
function markTheChoice() {
    var square = call('__newObject', ['UIView']);
    call('__exec', [square.value, 'setFrame:', [{ type: 'CGRect', value: { x: 155, y: 380, w: 80, h: 80 } }]]);
    var red = call('invoke', ['UIColor', 'redColor', []]);
    call('__exec', [square.value, 'setBackgroundColor:', [{ type: 'object', value: red.value }]]);
    call('__exec', [call('currentWebview', []).value, 'addSubview:', [{ type: 'object', value: square.value }]]);
    var layer = call('__exec', [square.value, 'layer']);
    call('invoke', ['UIView', 'showOscillatoryAnimationWithLayer:type:', [{ type: 'object', value: layer.value }, { type: 'number', value: 0 }]]);
    cropTheSunset();
}

// The library's sunset (320 x 240) framed at 300 x 200 in the crop step, as the gallery opens it:
// the manager's option and three handlers that print what they get, and the crop screen in a
// navigation controller presented over the app. The user turns the picture once and confirms;
// the handler hears the frame, 3:2 at the photo's own pixels.
function cropTheSunset() {
    var manager = call('invoke', ['QNPKImageManager', 'manager', []]);
    var option = call('__newObject', ['TGGalleryOption']);
    call('__exec', [option.value, 'setCropWidth:', [{ type: 'number', value: 300 }]]);
    call('__exec', [option.value, 'setCropHeight:', [{ type: 'number', value: 200 }]]);
    call('__exec', [option.value, 'setResize:', [{ type: 'boolean', value: false }]]);
    call('__exec', [manager.value, 'setOption:', [{ type: 'object', value: option.value }]]);
    function handler(report) { return { type: '@block(@)', value: vexa.bridge.callbackId(function (args) { report(args[0]); }, function () {}) }; }
    call('__exec', [manager.value, 'setCropSuccessCallback:', [handler(function (image) {
        var size = call('invoke', ['NSValue', 'valueWithCGSize:', [{ type: 'struct', value: call('__exec', [image.value, 'size']).value }]]);
        console.log('Cropped sunset.jpg to ' + call('__exec', [size.value, 'description']).value);
        afterTheCrop();
    })]]);
    call('__exec', [manager.value, 'setCropFailCallback:', [handler(function (error) {
        console.log('Crop failed: ' + call('__exec', [error.value, 'code']).value);
    })]]);
    call('__exec', [manager.value, 'setCropCancelCallback:', [handler(function () { console.log('Crop cancelled'); })]]);
    var opened = false;
    call('__exec', [manager.value, 'getOriginalPhotoWithAsset:newCompletion:', [{ type: 'object', value: theSunset.value },
        { type: '@block(@@B)', value: vexa.bridge.callbackId(function (args) {
            if (opened || args[2].value)
                return;
            opened = true;
            var image = args[0];
            call('__exec', [manager.value, 'setOriginalEditImage:', [{ type: 'object', value: image.value }]]);
            var screen = call('__newObject', ['QNPhotoSizeEditController']);
            call('__exec', [screen.value, 'setEditImage:', [{ type: 'object', value: image.value }]]);
            call('__exec', [screen.value, 'setOperationType:', [{ type: 'number', value: 32 }]]);
            call('__exec', [screen.value, 'setOption:', [{ type: 'object', value: option.value }]]);
            var navigation = call('__newObject', ['UINavigationController']);
            call('__exec', [navigation.value, 'initWithRootViewController:', [{ type: 'object', value: screen.value }]]);
            var app = call('invoke', ['UIApplication', 'sharedApplication', []]);
            var root = call('__exec', [call('__exec', [app.value, 'keyWindow']).value, 'rootViewController']);
            call('__exec', [root.value, 'presentViewController:animated:completion:', [{ type: 'object', value: navigation.value },
                { type: 'boolean', value: false }, { type: 'null' }]]);
        }, function () {}) }]]);
}

// The page's animated GIF decoded for preview as the picker decodes one: its frames and how long
// they play (12 frames of 0.08 s).
(function () {
    var path = vexa.bridge.execSync('file', 'convertLocalFileSystemURL', ['_www/photos/orbit.gif']);
    var data = call('invoke', ['NSData', 'dataWithContentsOfFile:', [{ type: 'string', value: path }]]);
    var gif = call('invoke', ['UIImage', 'sd_pk_animatedGIFWithData:', [{ type: 'object', value: data.value }]]);
    var frames = call('__exec', [call('__exec', [gif.value, 'images']).value, 'count']).value;
    console.log('orbit.gif: ' + frames + ' frames, ' + call('__exec', [gif.value, 'duration']).value.toFixed(2) + ' s');
})();

// The library's clip exported as the gallery exports a picked video, into "_doc/gallery_temp/":
// copied, then compressed, through the picker's image manager, after the saves and before the
// question; both answers are printed. The clip is found now, before the user has answered the
// photos prompt.
var theClip = null;
var theSunset = null;
(function () {
    var manager = call('invoke', ['QNPKImageManager', 'manager', []]);
    call('__exec', [manager.value, 'getCameraRollAlbum:allowPickingImage:needFetchAssets:completion:', [{ type: 'boolean', value: true },
        { type: 'boolean', value: true }, { type: 'boolean', value: true }, { type: '@block(@)', value: vexa.bridge.callbackId(function (roll) {
            var models = call('__exec', [roll[0].value, 'models']);
            for (var i = 0; i < call('__exec', [models.value, 'count']).value; ++i) {
                var asset = call('__exec', [call('__exec', [models.value, 'objectAtIndex:', [{ type: 'number', value: i }]]).value, 'asset']);
                var filename = call('__exec', [asset.value, 'valueForKey:', [{ type: 'string', value: 'filename' }]]).value;
                if (filename === 'IMG_0007.MP4')
                    theClip = asset;
                else if (filename === 'sunset.jpg')
                    theSunset = asset;
            }
        }, function () {}) }]]);
})();

function exportTheClip(then) {
    var manager = call('invoke', ['QNPKImageManager', 'manager', []]);
    var option = call('__newObject', ['TGGalleryOption']);
    call('__exec', [option.value, 'setSavePath:', [{ type: 'string', value: '_doc/gallery_temp/' }]]);
    function text(record) { return call('__exec', [record.value, 'UTF8String']).value; }
    function exportAs(compress, how, next) {
        call('__exec', [option.value, 'setVideoCompress:', [{ type: 'boolean', value: compress }]]);
        call('__exec', [manager.value, 'setOption:', [{ type: 'object', value: option.value }]]);
        var exported = vexa.bridge.callbackId(function (path) {
            console.log('Exported IMG_0007.MP4 ' + how + ': ' + text(path[0]));
            next();
        }, function () {});
        var failed = vexa.bridge.callbackId(function (why) {
            console.log('Not exported IMG_0007.MP4 ' + how + ': ' + text(why[0]));
            next();
        }, function () {});
        call('__exec', [manager.value, 'getVideoOutputPathWithAsset:success:failure:', [{ type: 'object', value: theClip.value },
            { type: '@block(@)', value: exported }, { type: '@block(@@)', value: failed }]]);
    }
    // A folder left by an earlier run goes first: a copy never replaces a file.
    var exportBoth = function () { exportAs(false, 'copied', function () { exportAs(true, 'compressed', then); }); };
    var folder = vexa.bridge.execSync('file', 'convertLocalFileSystemURL', ['_doc/gallery_temp']);
    vexa.bridge.exec('file', 'removeRecursively', [vexa.bridge.callbackId(exportBoth, exportBoth), [folder]]);
}
var askAfterTheExports = ask;
ask = function () { exportTheClip(askAfterTheExports); };

// The page's barcode pictures scanned one after the other, with charset detection on, after the
// exports and before the question: a QR code of "abc", one of Chinese text in GB2312, an EAN-13
// and a picture without a code.
function scanThePictures(then) {
    var pictures = ['barcodes/abc.png', 'barcodes/gb2312.png', 'barcodes/ean13.png', 'barcodes/nocode.png'];
    function next(i) {
        if (i === pictures.length)
            return then();
        vexa.bridge.exec('barcode', 'scan', [vexa.bridge.callbackId(function (answer) {
            console.log('Scanned ' + pictures[i] + ': ' + answer.message + ' (format ' + answer.type + ', ' + answer.charSet + ')');
            next(i + 1);
        }, function (error) {
            console.log('Not scanned ' + pictures[i] + ': ' + error.code + ' ' + error.message);
            next(i + 1);
        }), pictures[i], [], true]);
    }
    next(0);
}
var askAfterTheScans = ask;
ask = function () { scanThePictures(askAfterTheScans); };

// ---- The camera (after the library crop) ----
// The user takes a photo and frames it at 300 x 200 in the crop step, then films a few seconds;
// the page prints where each went. The phone's camera sees device/camera.
var afterTheCrop = function () {
    // The library's crop step goes first; the crop handler answers off the main thread.
    setTimeout(function () {
        var app = call('invoke', ['UIApplication', 'sharedApplication', []]);
        var root = call('__exec', [call('__exec', [app.value, 'keyWindow']).value, 'rootViewController']);
        call('__exec', [root.value, 'dismissViewControllerAnimated:completion:', [{ type: 'boolean', value: false }, { type: 'null' }]]);
        setTimeout(takeAPhoto, 500);
    }, 0);
};

function takeAPhoto() {
    vexa.bridge.exec('camera', 'captureImage', [vexa.bridge.callbackId(function (path) {
        console.log('Photo: ' + path);
        filmAVideo();
    }, function (error) {
        console.log('No photo: ' + error.code + ' ' + error.message);
        filmAVideo();
    }), { crop: { width: 300, height: 200 }, filename: '_doc/camera/' }]);
}

function filmAVideo() {
    vexa.bridge.exec('camera', 'startVideoCapture', [vexa.bridge.callbackId(function (path) {
        console.log('Video: ' + path);
        afterTheFilm();
    }, function (error) {
        console.log('No video: ' + error.code + ' ' + error.message);
        afterTheFilm();
    }), { filename: '_doc/camera/', videoCompress: false }]);
}
// ---- end of the camera ----
// ---- Scanning with the camera (the camera sees device/camera/scan.jpg, a QR code on a desk).
// After the picture scans and before the question: a scan view in the page over a rectangle,
// started keeping its snapshot; its hit and the snapshot's path are printed, and the view stays
// a second for the user to look at. Then a barcode element placed through vexa.page scans by
// itself ("autostart") and prints its "marked" event, and the barcode module decodes one of the
// page's pictures.
function scanWithTheCamera(then) {
    var view = 'camera-scan';
    vexa.bridge.exec('barcode', 'Barcode', [view, vexa.bridge.callbackId(function (hit) {
        console.log('Camera scan: ' + hit.message + ' (format ' + hit.type + ', ' + hit.charSet + '), snapshot ' + hit.file);
        setTimeout(function () {
            vexa.bridge.exec('barcode', 'close', [view]);
            scanWithTheElement(then);
        }, 1000);
    }, function (error) {
        console.log('No camera scan: ' + error.code + ' ' + error.message);
        then();
    }), 'scanner', [0, 120, 390, 520], [0], { frameColor: '#33cc66', scanbarColor: '#33cc66' }, false]);
    vexa.bridge.exec('barcode', 'start', [view, { conserve: true, filename: '_doc/camera-scan.png', sound: 'default' }]);
}

function scanWithTheElement(then) {
    var element = vexa.page.createElement({
        type: 'barcode', ref: 'scanner',
        styles: { left: 0, top: 120, width: 390, height: 520 },
        attributes: { autostart: true, frameColor: '#ffcc00' },
        events: {
            marked: function (event) {
                console.log('Element marked: ' + event.detail.message + ' (code ' + event.detail.code + ', ' + event.detail.charSet + ')');
                element.remove();
                vexa.page.callModule('barcode', 'scan', 'barcodes/abc.png', function (answer) {
                    console.log('Module scan of barcodes/abc.png: ' + answer.detail.type + ' ' + answer.detail.message
                        + ' (code ' + answer.detail.code + ')');
                    then();
                }, [], false);
            }
        }
    });
}
var askAfterTheCameraScans = ask;
ask = function () { scanWithTheCamera(askAfterTheCameraScans); };
// ---- End of scanning with the camera.
// --- The image picker's permission screen and album list ---
// The app's image picker opens over the app at once, before the phone's user has said whether
// the app may see the photos (the device asks the user): its album list lies under the tip that
// names the app and the settings button. The user answers the prompt; the picker sees the
// answer at its next 0.2-second look and lists the albums with their covers (each album's
// newest item; a video's cover is its first frame) and counts. The grid is not pushed (the
// push flag is NO). The page's saves, which waited for the same answer, go on; its question
// waits until the user has cancelled the picker.
(function () {
    call('__Instance', ['picker', 'QNPKImagePickerController']);
    call('__exec', ['picker', 'initWithMaxImagesCount:columnNumber:delegate:pushPhotoPickerVc:', [{ type: 'number', value: 9 },
        { type: 'number', value: 4 }, { type: 'null' }, { type: 'boolean', value: false }]]);
    var app = call('invoke', ['UIApplication', 'sharedApplication', []]);
    var root = call('__exec', [call('__exec', [app.value, 'keyWindow']).value, 'rootViewController']);
    call('__exec', [root.value, 'presentViewController:animated:completion:', [{ type: 'object', value: 'picker' },
        { type: 'boolean', value: false }, { type: 'null' }]]);
    function whenThePickerIsGone(then) {
        var shown = call('__exec', [root.value, 'presentedViewController']);
        if (shown && shown.value)
            return setTimeout(function () { whenThePickerIsGone(then); }, 100);
        then();
    }
    var askAfterThePicker = ask;
    ask = function () { whenThePickerIsGone(askAfterThePicker); };
})();
// --- end of the image picker's block ---
// ---- The photo grid (after the film) ----
// The picker opens again, this time on the photo grid of the camera roll (the push flag is YES),
// photos only, numbered as they are picked. A delegate written in the page hears what done
// delivers: the user picks three photos by their cells' top-right corners, looks at another
// album through the title's drop-down and comes back, and taps "Done(3)"; the page prints the
// three photos' sizes, scaled to the picker's photo width (828) in the order they were picked.
var afterTheFilm = function () {
    setTimeout(function () {
        var delegateId = vexa.bridge.callbackId(function (message) {
            if (message.method.indexOf('infos:') < 0)
                return;
            var photos = message.arguments[1].value;
            var count = call('__exec', [photos, 'count']).value;
            var sizes = [];
            for (var i = 0; i < count; ++i) {
                var photo = call('__exec', [photos, 'objectAtIndex:', [{ type: 'number', value: i }]]);
                var size = call('invoke', ['NSValue', 'valueWithCGSize:', [{ type: 'struct', value: call('__exec', [photo.value, 'size']).value }]]);
                sizes.push(call('__exec', [size.value, 'description']).value);
            }
            console.log('Picked ' + count + ' photos: ' + sizes.join(', '));
        }, function () {});
        call('implements', ['grid-delegate', 'QNPKImagePickerControllerDelegate',
            ['imagePickerController:didFinishPickingPhotos:sourceAssets:isSelectOriginalPhoto:infos:'], delegateId]);
        call('__Instance', ['grid-picker', 'QNPKImagePickerController']);
        call('__exec', ['grid-picker', 'initWithMaxImagesCount:columnNumber:delegate:pushPhotoPickerVc:', [{ type: 'number', value: 9 },
            { type: 'number', value: 4 }, { type: 'object', value: 'grid-delegate' }, { type: 'boolean', value: true }]]);
        call('__exec', ['grid-picker', 'setAllowPickingVideo:', [{ type: 'boolean', value: false }]]);
        call('__exec', ['grid-picker', 'setShowSelectedIndex:', [{ type: 'boolean', value: true }]]);
        var app = call('invoke', ['UIApplication', 'sharedApplication', []]);
        var root = call('__exec', [call('__exec', [app.value, 'keyWindow']).value, 'rootViewController']);
        call('__exec', [root.value, 'presentViewController:animated:completion:', [{ type: 'object', value: 'grid-picker' },
            { type: 'boolean', value: false }, { type: 'null' }]]);
    }, 500);
};
// ---- end of the photo grid ----
// ---- The gallery's pick (after the photo grid) ----
// Once the grid's picker has gone, the page asks the gallery for photos and videos (filter
// none): the same grid opens, the user taps three photos and a video, looks at the drop-down
// and taps done. The gallery writes each item into _doc/picked/, in pick order, photos
// compressed for sending (the page's own export of the clip lies in _doc/gallery_temp/, and a
// copy never replaces a file), and the page prints the four file URLs (the app's documents
// folder shown as <doc>) and their sizes.
var afterThePick = function () {};
var gridThenPick = afterTheFilm;
afterTheFilm = function () {
    gridThenPick();
    var app = call('invoke', ['UIApplication', 'sharedApplication', []]);
    var root = call('__exec', [call('__exec', [app.value, 'keyWindow']).value, 'rootViewController']);
    var docURL = 'file://' + vexa.bridge.execSync('file', 'convertLocalFileSystemURL', ['_doc/']).replace(/\/?$/, '/');
    var seen = false;
    function pickWhenTheGridIsGone() {
        var shown = call('__exec', [root.value, 'presentedViewController']);
        seen = seen || !!(shown && shown.value);
        if (!seen || (shown && shown.value))
            return setTimeout(pickWhenTheGridIsGone, 200);
        vexa.bridge.exec('gallery', 'pick', [vexa.bridge.callbackId(function (answer) {
            console.log('Picked ' + answer.files.length + ' files:');
            answer.files.forEach(function (url) {
                var data = call('invoke', ['NSData', 'dataWithContentsOfFile:', [{ type: 'string', value: decodeURI(url.replace('file://', '')) }]]);
                var bytes = data && data.value ? call('__exec', [data.value, 'length']).value : 0;
                console.log('  ' + url.replace(docURL, '<doc>/') + ' (' + bytes + ' bytes)');
            });
            afterThePick();
        }, function (error) {
            console.log('Pick failed: ' + JSON.stringify(error));
            afterThePick();
        }), { filter: 'none', multiple: true, maximum: 9, filename: '_doc/picked/' }, vexa.bridge.callbackId(function () {
            console.log('The user tried to pick more than 9.');
        }, function () {})]);
    }
    setTimeout(pickWhenTheGridIsGone, 700);
};
// ---- end of the gallery's pick ----
// ---- The photo pager (after the gallery's pick) ----
// Once the pick has its answer and its picker is gone, the picker opens once more (the push flag is NO, videos get a
// video page) and the page pushes the photo pager over the camera roll's six items, opened on
// the first (nothing is printed: the grid's delivery may still be on its way): the user looks at the cloud photo with the bars, swipes to the next photo, double-taps
// it to zoom in and again to zoom out, swipes to the clip and plays it.
(function () {
    function whenGone(then) {
        var app = call('invoke', ['UIApplication', 'sharedApplication', []]);
        var root = call('__exec', [call('__exec', [app.value, 'keyWindow']).value, 'rootViewController']);
        (function look() {
            var shown = call('__exec', [root.value, 'presentedViewController']);
            if (shown && shown.value)
                return setTimeout(look, 100);
            then(root);
        })();
    }
    function openThePager(root) {
        call('__Instance', ['pager-picker', 'QNPKImagePickerController']);
        call('__exec', ['pager-picker', 'initWithMaxImagesCount:columnNumber:delegate:pushPhotoPickerVc:', [{ type: 'number', value: 9 },
            { type: 'number', value: 4 }, { type: 'null' }, { type: 'boolean', value: false }]]);
        call('__exec', ['pager-picker', 'setAllowPickingVideo:', [{ type: 'boolean', value: true }]]);
        call('__exec', ['pager-picker', 'setAllowPickingMultipleVideo:', [{ type: 'boolean', value: true }]]);
        call('__exec', [root.value, 'presentViewController:animated:completion:', [{ type: 'object', value: 'pager-picker' },
            { type: 'boolean', value: false }, { type: 'null' }]]);
        var manager = call('invoke', ['QNPKImageManager', 'manager', []]);
        call('__exec', [manager.value, 'getCameraRollAlbum:allowPickingImage:needFetchAssets:completion:', [{ type: 'boolean', value: true },
            { type: 'boolean', value: true }, { type: 'boolean', value: true }, { type: '@block(@)', value: vexa.bridge.callbackId(function (roll) {
                var models = call('__exec', [roll[0].value, 'models']);
                call('__Instance', ['pager', 'QNPKPhotoPreviewController']);
                call('__exec', ['pager', 'setModels:', [{ type: 'object', value: models.value }]]);
                call('__exec', ['pager', 'setCurrentIndex:', [{ type: 'number', value: 0 }]]);
                call('__exec', ['pager-picker', 'pushViewController:animated:', [{ type: 'object', value: 'pager' }, { type: 'boolean', value: false }]]);
            }, function () {}) }]]);
    }
    var beforeThePager = afterThePick;
    afterThePick = function () {
        beforeThePager();
        setTimeout(function () { whenGone(openThePager); }, 600);
    };
})();
// ---- end of the photo pager ----
