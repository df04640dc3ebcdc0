#pragma once

// The protocol "TMBCoreDelegate" of the engine's delegate (the application shell). Every method
// is optional: the engine calls one by dynamic send when the delegate responds to it and uses
// its default otherwise. A delegate registers its methods with exactly these C++ types:
//
//   selector                                   C++ signature                          default
//   getStatusBarHidden                         bool ()                                false
//   setStatusBarHidden:                        void (bool hidden)                     -
//   getStatusBarStyle                          long ()                                settings' style
//   setStatusBarStyle:                         void (long style)                      -
//   setHomeIndicatorAutoHidden:                void (bool hidden)                     -
//   wantsFullScreen:                           void (bool fullScreen)                 -
//   getStatusBarBackground                     Ref<NSObject> () (a UIColor)           nil
//   setStatusBarBackground:                    void (Ref<NSObject> color)             -
//   closeCore                                  void ()                                -
//   canCloseSplash                             bool ()                                true
//   refreshTopWebviewStart                     void ()                                -
//   refreshTopWebviewEnd                       void ()                                -
//   getWebviewFavoriteOptions:                 Ref<NSObject> (Ref<NSObject> frame)    nil
//   getCurrentLocationWithOptions:withResult:  void (Ref<NSObject> options,
//                                                    std::function<void(Ref<NSObject>)>) answers nil
//   canaleGetCurrentLocationWithId:            void (std::string id)                  -
//   settingLoadEnd                             void ()                                -

#include "platform/objc/protocol.h"

namespace runtime {

// Registered by registerRuntimeClasses(); every method optional.
objc::Protocol* coreDelegateProtocol();

}
