/*
 * Declares the single call that registers the movie player's bridged classes.
 */
#pragma once

namespace movieplayer {

void registerMoviePlayerClasses();

}
