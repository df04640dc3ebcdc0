// player_pictures IN WIDTH HEIGHT: a player item's pictures of a video file, unpaced, at most
// WIDTH x HEIGHT pixels (bench/player_item_pictures.h), as one process for bench/compare;
// prints the last picture's time.

#include "bench/player_item_pictures.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: player_pictures IN WIDTH HEIGHT\n");
        return 2;
    }
    double const last = playerItemPictures(argv[1], { std::atof(argv[2]), std::atof(argv[3]) });
    if (last < 0)
        return 1;
    std::printf("last picture at %.3f s\n", last);
    return 0;
}
