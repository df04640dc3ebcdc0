#pragma once

// Gives a frame's pages their native elements: the page framework's script side (vexa.page,
// runtime/page/page_script.h) in every page of the frame, and behind it a page-framework
// instance (QNKavoInstance) of the frame's page. The instance is made at the page's first
// call into it, with the registry's components and modules; its root view lies over the page
// in the frame, sized with it, so the components' views show where they are laid out. A page
// loaded again starts without elements: the frame drops its instance (tmb_core_app_frame.h).
//
// Main thread only. The page's calls hold the frame weakly.

#include "runtime/page/page_framework_registry.h"

class TMBCoreAppFrame;

namespace runtime {

void attachPageElements(TMBCoreAppFrame&, PageFrameworkRegistry);

}
