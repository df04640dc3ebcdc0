// The capture demo on a simulated phone (the manifest's "device"): a native question that the
// device's user (device/user.json) answers by tapping a button, and the answer the page hears.
// The phone's photo library starts from device/photos, its camera sees device/camera; the
// page's own photos are in www/photos.
var buttons = ['Not now', 'Take a photo'];

// The page gives up on the question after half a minute.
var unanswered = setTimeout(function () { console.log('No answer'); }, 30000);
console.log('Asking: Take a photo of the sunset?');
vexa.bridge.exec('nativeUI', 'confirm', [null, ['The light is good now.', vexa.bridge.callbackId(function (index) {
    clearTimeout(unanswered);
    console.log('Answer: ' + buttons[index]);
}), 'Take a photo of the sunset?', buttons]]);
