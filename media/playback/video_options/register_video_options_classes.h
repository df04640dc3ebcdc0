/*
 * Declares the one call that registers the video option classes.
 */
#pragma once

namespace media {

void registerVideoOptionsClasses();

}
