// The demo page: greets, asks the navigator about the screen, counts its runs in storage and
// leaves the host with status 0.
console.log('Hello from the vexa shell!');

var orientation = vexa.bridge.execSync('navigator', 'getOrientation', []);
var statusBarHeight = vexa.bridge.execSync('navigator', 'getStatusbarHeight', []);
console.log('Orientation: ' + orientation + ', status bar height: ' + statusBarHeight);

// Storage answers "string:<value>", or "null:" for a key it does not have.
var stored = vexa.bridge.execSync('storage', 'getItem', ['hello.runs']);
var runs = stored.indexOf('string:') === 0 ? parseInt(stored.substring(7), 10) + 1 : 1;
vexa.bridge.execSync('storage', 'setItem', ['hello.runs', String(runs)]);
console.log('This page has run ' + runs + (runs === 1 ? ' time' : ' times') + ' in this sandbox.');

setTimeout(function () {
    console.log('Goodbye.');
    vexa.host.exit(0);
}, 10);
