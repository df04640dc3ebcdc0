#pragma once

namespace media {

// The video page component and its player context.
void registerVideoComponentClasses();

}
