#pragma once

namespace runtime {

// Makes the page-framework classes known by name: WXComponent, QNKavoComponent,
// QNKavoModule, QNKavoInstance, WXRootView.
void registerPageFrameworkClasses();

}
