/*
 * Registers the movie player's two bridged classes, the options and the controller, with the
 * object runtime's registry.
 */
#include "platform/movieplayer/register_movieplayer_classes.h"

#include "platform/movieplayer/movie_player_controller.h"
#include "platform/movieplayer/movie_player_options.h"
#include "platform/objc/registry.h"

namespace movieplayer {

void registerMoviePlayerClasses()
{
    objc::registerClass<MoviePlayerOptions>();
    objc::registerClass<MoviePlayerController>();
}

}
