/*
 * Defines the runtime class for the fixture's playerviewstest::CallCounter.
 */
#include "tests/media/playback/player_views/player_views_fixture.h"

OBJC_DEFINE_CLASS(playerviewstest::CallCounter)
