/*
 * Declares the registration call for the video player classes.
 */
#pragma once

namespace media {

void registerVideoClasses();

}
