/*
 * Makes the share service classes, their controls and the share panel known to the object
 * runtime's class registry, with one registerClass call per class. It also hooks the share panel's
 * resetInstance into the foundation layer's resets, so that the panel's single long-lived instance
 * is cleared whenever those resets run.
 */
#include "services/share/register_share_classes.h"

#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"
#include "services/share/qn_drov_share_manager.h"
#include "services/share/qn_drov_share_view.h"
#include "services/share/share_sheet_load.h"
#include "services/share/tg_authorize_view.h"
#include "services/share/tg_js_request.h"
#include "services/share/tg_share.h"
#include "services/share/tg_share_control.h"
#include "services/share/tg_share_manager.h"
#include "services/share/tg_share_message.h"

namespace services {

void registerShareClasses()
{
    objc::registerClass<TGShareMessage>();
    objc::registerClass<TGJSRequest>();
    objc::registerClass<TGShare>();
    objc::registerClass<TGAuthorizeView>();
    objc::registerClass<TGShareControl>();
    objc::registerClass<ShareSheetLoad>();
    objc::registerClass<TGShareManager>();
    objc::registerClass<QNDROVShareManager>();
    objc::registerClass<QNDrovShareView>();
    // Without this hook, the panel instance and its stored name, id, link and content would
    // outlive a reset.
    foundation::addStandInReset(&QNDrovShareView::resetInstance);
}

}
