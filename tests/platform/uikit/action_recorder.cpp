/*
 * Holds the one OBJC_DEFINE_CLASS use for the ActionRecorder target declared in its header.
 */
#include "tests/platform/uikit/action_recorder.h"

OBJC_DEFINE_CLASS(uikittest::ActionRecorder)
