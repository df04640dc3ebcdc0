#pragma once

// The recorder protocol: what the runtime asks of a recorder class that an app may or may not
// be built with, found by name. Its instance methods:
//   getAuthorizationStatus                 an authorization string (runtime/constants)
//   requestPermission:                     a block (BOOL granted), called on the main thread
//   createWithUrl:settings:error:          a file URL, a settings dictionary, an NSErrorSlot
//   prepareToStart, start, isRecording     BOOL
//   pause, stop
// All required.

namespace objc {
class Protocol;
}

objc::Protocol* QNKavoRecordProtocol();
