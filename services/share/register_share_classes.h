#pragma once

namespace services {

// The share plugin, its service frame, the controls and the share panel. The sample provider
// registers apart (tg_share_sample.h): only tests and the host carry it.
void registerShareClasses();

}
