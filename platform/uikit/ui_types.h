/*
 * Declares the shared integer aliases and the numeric values for orientations, styles, animation
 * options, autoresizing bits, presentation styles and popover arrows, with a few constexpr tests
 * on them. The bit-mask enumerations are NSUInteger and built by shifting, so masks combine with |
 * and are tested with &. Plain enumerations pass as NSInteger.
 */
#pragma once

// Integer types and named values shared by the UI classes. Methods take and answer the plain
// integer types (NSInteger "q", NSUInteger "Q"), so dynamic sends pass 5L or a named value
// alike; the enumerations only name the values.

#include "platform/foundation/ns_integer.h"
#include "platform/objc/geometry.h"

namespace uikit {

using foundation::NSInteger;
using foundation::NSTimeInterval;
using foundation::NSUInteger;

// The landscape values are crossed with the device ones below: interface LandscapeLeft (4) has the
// value of device LandscapeRight, and interface LandscapeRight (3) has the value of device
// LandscapeLeft.
enum UIInterfaceOrientation : NSInteger {
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeLeft = 4,
    UIInterfaceOrientationLandscapeRight = 3,
};

// Device orientations share the interface values for the four upright ones.
enum UIDeviceOrientation : NSInteger {
    UIDeviceOrientationUnknown = 0,
    UIDeviceOrientationPortrait = 1,
    UIDeviceOrientationPortraitUpsideDown = 2,
    UIDeviceOrientationLandscapeLeft = 3,
    UIDeviceOrientationLandscapeRight = 4,
    UIDeviceOrientationFaceUp = 5,
    UIDeviceOrientationFaceDown = 6,
};

// Each orientation's bit is 1 shifted by its value: Portrait is 2, UpsideDown 4, LandscapeRight 8
// and LandscapeLeft 16. So Landscape is 24, All is 30 and AllButUpsideDown is 26, and bit 0
// (Unknown) is in none of them.
enum UIInterfaceOrientationMask : NSUInteger {
    UIInterfaceOrientationMaskPortrait = 1 << UIInterfaceOrientationPortrait,
    UIInterfaceOrientationMaskPortraitUpsideDown = 1 << UIInterfaceOrientationPortraitUpsideDown,
    UIInterfaceOrientationMaskLandscapeLeft = 1 << UIInterfaceOrientationLandscapeLeft,
    UIInterfaceOrientationMaskLandscapeRight = 1 << UIInterfaceOrientationLandscapeRight,
    UIInterfaceOrientationMaskLandscape = UIInterfaceOrientationMaskLandscapeLeft | UIInterfaceOrientationMaskLandscapeRight,
    UIInterfaceOrientationMaskAll = UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskPortraitUpsideDown
        | UIInterfaceOrientationMaskLandscape,
    UIInterfaceOrientationMaskAllButUpsideDown = UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskLandscape,
};

// Compares raw values, so device orientations 3 and 4 count as landscape too, while FaceUp,
// FaceDown and Unknown do not.
constexpr bool isLandscape(NSInteger orientation)
{
    return orientation == UIInterfaceOrientationLandscapeLeft || orientation == UIInterfaceOrientationLandscapeRight;
}

constexpr bool maskAllows(NSUInteger mask, NSInteger orientation)
{
    // The range check keeps the shift inside NSUInteger's width and rejects Unknown (0) and
    // negative values. Example: mask 26 with UpsideDown (2) tests bit value 4, which 26 lacks, so
    // the answer is false; LandscapeLeft (4) tests 16, which 26 has.
    return orientation > 0 && orientation < 63 && (mask & (NSUInteger(1) << orientation)) != 0;
}

enum UIStatusBarStyle : NSInteger {
    UIStatusBarStyleDefault = 0,
    UIStatusBarStyleLightContent = 1,
    UIStatusBarStyleDarkContent = 3,
};

enum UIStatusBarAnimation : NSInteger {
    UIStatusBarAnimationNone = 0,
    UIStatusBarAnimationFade = 1,
    UIStatusBarAnimationSlide = 2,
};

enum UIUserInterfaceIdiom : NSInteger {
    UIUserInterfaceIdiomUnspecified = -1,
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1,
};

enum UIUserInterfaceStyle : NSInteger {
    UIUserInterfaceStyleUnspecified = 0,
    UIUserInterfaceStyleLight = 1,
    UIUserInterfaceStyleDark = 2,
};

enum UIApplicationState : NSInteger {
    UIApplicationStateActive = 0,
    UIApplicationStateInactive = 1,
    UIApplicationStateBackground = 2,
};

enum UIViewContentMode : NSInteger {
    UIViewContentModeScaleToFill = 0,
    UIViewContentModeScaleAspectFit = 1,
    UIViewContentModeScaleAspectFill = 2,
    UIViewContentModeRedraw = 3,
    UIViewContentModeCenter = 4,
};

// The curve is a two-bit field in bits 16 and 17, not a set of flags. EaseInOut is 0, so test a
// curve with (options & UIViewAnimationOptionCurveMask) == curve; options & curve is always zero
// for EaseInOut.
enum UIViewAnimationOptions : NSUInteger {
    UIViewAnimationOptionBeginFromCurrentState = 1 << 2,
    UIViewAnimationOptionCurveEaseInOut = 0 << 16,
    UIViewAnimationOptionCurveEaseIn = 1 << 16,
    UIViewAnimationOptionCurveEaseOut = 2 << 16,
    UIViewAnimationOptionCurveLinear = 3 << 16,
    UIViewAnimationOptionCurveMask = 3 << 16,
};

// UIView::autoresize reads these bits per axis. Each flexible margin or size on an axis takes an
// equal share of the superview's size change on that axis.
enum UIViewAutoresizing : NSUInteger {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleRightMargin = 1 << 2,
    UIViewAutoresizingFlexibleTopMargin = 1 << 3,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

enum NSTextAlignment : NSInteger {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2,
};

// Automatic and None are negative, so presentationKeepsPresenterOnScreen below answers false for
// both.
enum UIModalPresentationStyle : NSInteger {
    UIModalPresentationAutomatic = -2,
    UIModalPresentationNone = -1,
    UIModalPresentationFullScreen = 0,
    UIModalPresentationPageSheet = 1,
    UIModalPresentationFormSheet = 2,
    UIModalPresentationCurrentContext = 3,
    UIModalPresentationCustom = 4,
    UIModalPresentationOverFullScreen = 5,
    UIModalPresentationOverCurrentContext = 6,
    UIModalPresentationPopover = 7,
};

// Presentations that leave the presenter's view on screen beneath the presented one.
constexpr bool presentationKeepsPresenterOnScreen(NSInteger style)
{
    // Only values 4 to 7 answer true. FullScreen, PageSheet, FormSheet, CurrentContext and the
    // negative values answer false.
    return style == UIModalPresentationCustom || style == UIModalPresentationOverFullScreen
        || style == UIModalPresentationOverCurrentContext || style == UIModalPresentationPopover;
}

enum UIPopoverArrowDirection : NSUInteger {
    UIPopoverArrowDirectionUp = 1 << 0,
    UIPopoverArrowDirectionDown = 1 << 1,
    UIPopoverArrowDirectionLeft = 1 << 2,
    UIPopoverArrowDirectionRight = 1 << 3,
    // Any is the four direction bits together (1 | 2 | 4 | 8).
    UIPopoverArrowDirectionAny = 15,
};

}
