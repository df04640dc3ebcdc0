// The native screens a page opens, one a run (the run count is kept in storage): an alert, a
// confirmation, a prompt, an action sheet, the value picker, the waiting view, the date picker
// and a card drawn into a sub-view of the window, each under the window's own title bar with a
// badge and a red dot on its buttons. The page leaves the screen open and ends, so
// `--screenshot` shows it; run again for the next one.
var self = 'com.vexa.screens';

function ui(action, args) { vexa.bridge.exec('nativeUI', action, args); }
function windowAction(action, P) { vexa.bridge.exec('UI', 'execMethod', ['UI', action, P]); }
var answer = vexa.bridge.callbackId(function () {});

// Storage answers "string:<value>", or "null:" for a key it does not have.
var stored = vexa.bridge.execSync('storage', 'getItem', ['screens.runs']);
var runs = stored.indexOf('string:') === 0 ? parseInt(stored.substring(7), 10) + 1 : 1;
vexa.bridge.execSync('storage', 'setItem', ['screens.runs', String(runs)]);

var buttons = [{ text: 'Back', float: 'left' }, { text: 'Inbox' }, { text: 'Cart', color: '#007AFF' }];
function titleBar(styles) {
    windowAction('setOption', [self, [{ titleNView: styles }]]);
    windowAction('showTitleNViewButtonRedDot', [self, [{ index: 1 }]]);
    windowAction('setTitleNViewButtonBadge', [self, [{ index: 2, text: '3' }]]);
}

var screens = [
    ['an alert', function () {
        titleBar({ titleText: 'Notes', buttons: buttons });
        ui('alert', [null, ['The note was saved.', answer, 'Saved', 'Fine']]);
    }],
    ['a confirmation', function () {
        titleBar({ titleText: 'Notes', buttons: buttons });
        ui('confirm', [null, ['It cannot be undone.', answer, 'Delete the note?', ['Keep', 'Delete']]]);
    }],
    ['a prompt', function () {
        titleBar({ titleText: 'Notes', buttons: buttons });
        ui('prompt', [null, ['What is the note called?', answer, 'Rename', 'A short name']]);
    }],
    ['an action sheet', function () {
        titleBar({ titleText: 'Notes', buttons: buttons });
        ui('actionSheet', [null, [{ title: 'Share the note', cancel: 'Cancel',
            buttons: [{ title: 'Copy' }, { title: 'Delete', style: 'destructive' }] }, answer, 'screens-sheet']]);
    }],
    ['the value picker under a search input', function () {
        titleBar({ buttons: buttons, searchInput: { placeholder: 'Search drinks' } });
        windowAction('setTitleNViewSearchInputText', [self, ['tea']]);
        ui('showPicker', [{ range: [['Tea', 'Coffee', 'Water', 'Juice'], ['Small', 'Medium', 'Large']], value: [1, 2] },
            answer, answer, answer]);
    }],
    ['the waiting view', function () {
        titleBar({ titleText: 'Syncing', buttons: buttons });
        ui('WaitingView', ['screens-wait', ['Loading', {}, answer]]);
    }],
    ['the date picker', function () {
        titleBar({ titleText: 'Notes', buttons: buttons });
        // Months count from 0: March the 5th, 2024.
        ui('pickDate', ['screens-due', [answer, { title: 'Due date', setYear: 2024, setMonth: 2, setDay: 5 }]]);
    }],
    ['a card drawn into a sub-view of the window', function () {
        titleBar({ titleText: 'Notes', buttons: buttons });
        // The drawn-view plugin makes the window's sub-view; the window draws its items.
        vexa.bridge.exec('NativeObj', 'crateSubNViews', [{ id: 'screens-card', styles: { left: 20, top: 120, width: 350, height: 160 } }]);
        windowAction('updateSubNViews', [self, [[{ id: 'screens-card', tags: [
            { tag: 'rect', position: { left: 0, top: 0, width: 350, height: 160 }, rectStyles: { color: '#2E7D32', radius: 16 } },
            { tag: 'font', text: 'Drawn by the window', position: { left: 0, top: 24, width: 350, height: 40 },
              textStyles: { color: '#FFFFFF', size: 26, align: 'center', weight: 'bold' } },
            { tag: 'rect', position: { left: 24, top: 88, width: 302, height: 48 }, rectStyles: { color: '#FFFFFF', radius: 8 } },
            { tag: 'font', text: 'A rectangle and text, in its sub-view', position: { left: 24, top: 88, width: 302, height: 48 },
              textStyles: { color: '#000000', size: 16, align: 'center' } }
        ] }]]]);
    }]
];

var screen = screens[(runs - 1) % screens.length];
console.log('Run ' + runs + ': ' + screen[0] + '. Run again for the next screen.');
screen[1]();
// A turn later, once the screen is up.
setTimeout(function () { vexa.host.exit(0); }, 0);
