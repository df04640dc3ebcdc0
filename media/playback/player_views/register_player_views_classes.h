/*
 * Declares the one entry point that registers all player view classes with the runtime.
 */
#pragma once

namespace media {

void registerPlayerViewsClasses();

}
