#pragma once

namespace services {

// The login plugin and its service frame. The sample provider registers apart
// (tg_oauth_sample.h): only tests and the host carry it.
void registerLoginClasses();

}
