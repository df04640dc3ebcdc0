/*
 * Implements the share plugin. Services are made from the feature list's type-to-class map on the
 * first call that needs them and kept in a table keyed by type. Each action finds the named
 * service bound to the calling page and hands it the whole method. System-sheet shares go through
 * ShareSheetLoad objects that gather the message's items, after which presentSheet shows an
 * activity controller and answers from its completion handler. Authorization controls sit in a
 * per-page table keyed by control id: create places one, load gives it a service's login view, and
 * setVisible toggles it.
 */
#include "services/share/tg_share_manager.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/coercion.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_activity_view_controller.h"
#include "platform/uikit/drawing_module.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_popover_presentation_controller.h"
#include "platform/uikit/ui_types.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/main_thread_work.h"
#include "runtime/plugin/plugin_error_texts.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <algorithm>

OBJC_DEFINE_CLASS(TGShareManager)

namespace {

// Reads the service type as an optional string: forbid finds it at position 0, the other actions
// at position 1, after the callback id.
std::optional<std::string> serviceType(runtime::CallArguments const& args, std::size_t index)
{
    return args.string(index);
}

}

void TGShareManager::defineMethods(objc::ClassBuilder<TGShareManager>& b)
{
    TMBScriptActions::action(b, "getServices:", &TGShareManager::getServices);
    TMBScriptActions::action(b, "authorize:", &TGShareManager::authorize);
    TMBScriptActions::action(b, "forbid:", &TGShareManager::forbid);
    TMBScriptActions::action(b, "send:", &TGShareManager::send);
    TMBScriptActions::action(b, "launchMiniProgram:", &TGShareManager::launchMiniProgram);
    TMBScriptActions::action(b, "openCustomerServiceChat:", &TGShareManager::openCustomerServiceChat);
    TMBScriptActions::action(b, "sendWithSystem:", &TGShareManager::sendWithSystem);
    TMBScriptActions::action(b, "create:", &TGShareManager::create, TMBArity { 1 });
    TMBScriptActions::action(b, "load:", &TGShareManager::load, TMBArity { 1 });
    TMBScriptActions::action(b, "setVisible:", &TGShareManager::setVisible, TMBArity { 2 });
}

foundation::Value::Dictionary TGShareManager::supportShare() const
{
    auto app = appContext();
    // With no app or no feature list the map is empty, so no service is ever made from it.
    if (!app || !app->featureList())
        return {};
    return app->featureList()->getPuginExtend(name());
}

// After getServices has set m_shareLoaded the walk is skipped; before that each call repeats it,
// and createShareByType passes over types the table already finds.
void TGShareManager::loadServices()
{
    if (m_shareLoaded)
        return;
    for (auto const& [type, className] : supportShare())
        createShareByType(type);
}

void TGShareManager::createShareByType(std::string const& type)
{
    if (getShareObjectByType(type))
        return;
    m_shareServices.make(type, supportShare()[type], [this](std::string const& listedAs, TGShare& service) {
        prepareService(listedAs, service);
        return true;
    });
}

// Frame, app and error URL are set before doInit so the provider's setup can use them; name and
// content are set after it, so the content takes any note doInit sets (an unset note gives empty
// content).
void TGShareManager::prepareService(std::string const& listedAs, TGShare& service)
{
    if (service.type().empty())
        service.setType(listedAs);
    service.setJSFrameContext(JSFrameContext());
    service.setAppContext(appContext());
    service.setErrorURL(errorURL());
    service.doInit();
    service.setName(name());
    service.setContent(service.note().value_or(std::string()));
}

Ref<TGShare> TGShareManager::getShareObjectByType(std::optional<std::string> const& type) const { return m_shareServices.find(type); }

Ref<TGShare> TGShareManager::boundService(std::optional<std::string> const& type)
{
    loadServices();
    return m_shareServices.bound(type, JSFrameContext());
}

void TGShareManager::getServices(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    loadServices();
    m_shareLoaded = true;
    toSucessCallback(runtime::CallArguments(*method).callbackId(), m_shareServices.describe(JSFrameContext()));
}

void TGShareManager::authorize(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto service = boundService(serviceType(args, 1));
    if (!service) {
        toErrorCallback(args.callbackId(), TGShare::kShareErrorNoService, errorMsgWithCode(TGShare::kShareErrorNoService));
        return;
    }
    // The engine flag is set only once a service was found, just before the service takes the
    // action.
    if (auto engine = TMBCore::Instance())
        engine->setIsOauth_Pay_Share(true);
    service->authorize(method);
}

void TGShareManager::forbid(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // Unlike authorize and send, a missing service gets no answer.
    if (auto service = boundService(serviceType(args, 0)))
        service->forbid(method);
}

void TGShareManager::send(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto service = boundService(serviceType(args, 1));
    if (!service) {
        toErrorCallback(args.callbackId(), TGShare::kShareErrorNoService, errorMsgWithCode(TGShare::kShareErrorNoService));
        return;
    }
    if (auto engine = TMBCore::Instance())
        engine->setIsOauth_Pay_Share(true);
    service->send(method);
}

void TGShareManager::forwardOptional(Ref<TGMethod> const& method, bool (TGShare::*action)(Ref<TGMethod>))
{
    runtime::CallArguments args(*method);
    auto service = boundService(serviceType(args, 1));
    // A missing service and a service whose override returns false both answer
    // kPluginErrorNotSupported; the frame's own versions return false, so providers without the
    // action end here.
    if (!service || !((*service).*action)(method))
        toErrorCallback(args.callbackId(), runtime::kPluginErrorNotSupported);
}

void TGShareManager::launchMiniProgram(Ref<TGMethod> method) { forwardOptional(method, &TGShare::launchMiniProgram); }

void TGShareManager::openCustomerServiceChat(Ref<TGMethod> method)
{
    forwardOptional(method, &TGShare::openCustomerServiceChat);
}

void TGShareManager::sendWithSystem(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto const callbackId = args.callbackId();
    // An absent or null message ends the action with no answer at all.
    if (!args.has(1) || args[1].isNull())
        return;
    if (!args[1].isDictionary()) {
        toErrorCallback(callbackId, runtime::kPluginErrorInvalidArgument, QNLocalizable::devLocalizedStringForKey("Parameter error"));
        return;
    }
    shareThroughSheet(callbackId, args[1], ShareSheetLoad::Author::script);
}

void TGShareManager::shareRuntimeMessage(foundation::Value const& message)
{
    VX_CHECK_MAIN_THREAD();
    // Runs with an empty callback id, and a non-dictionary message is dropped silently.
    if (message.isDictionary())
        shareThroughSheet(std::string(), message, ShareSheetLoad::Author::runtime);
}

void TGShareManager::shareThroughSheet(std::string const& callbackId, foundation::Value const& message, ShareSheetLoad::Author author)
{
    auto frame = JSFrameContext();
    Weak<TGShareManager> weakSelf(this);
    // Each load is kept until it reports finished; its completion holds the manager weakly, so a
    // manager freed before the items arrive shows no sheet.
    m_sheetLoads.push_back(ShareSheetLoad::start(message, frame ? frame->baseURL() : std::string(), pathContext(), author,
        [weakSelf, callbackId](std::vector<Ref<NSObject>> items) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            std::erase_if(self->m_sheetLoads, [](auto const& load) { return load->finished(); });
            self->presentSheet(callbackId, std::move(items));
        }));
    // A load that could start nothing has answered already.
    std::erase_if(m_sheetLoads, [](auto const& load) { return load->finished(); });
    // The sheet lays out its text when it shows: the drawing loads while its pictures do (after
    // they have started: two modules cannot load at once).
    if (!m_sheetLoads.empty())
        uikit::drawing_module::loadInBackground();
}

void TGShareManager::presentSheet(std::string const& callbackId, std::vector<Ref<NSObject>> items)
{
    // Nothing shows over a controller already presented: a second sheet is answered instead.
    auto sheet = presentsAlready() ? nullptr : uikit::UIActivityViewController::create(std::move(items));
    if (!sheet) {
        toErrorCallback(callbackId, runtime::kPluginErrorNotSupported, QNLocalizable::devLocalizedStringForKey("share error"));
        return;
    }
    Weak<TGShareManager> weakSelf(this);
    Weak<uikit::UIActivityViewController> weakSheet(sheet);
    sheet->setCompletionWithItemsHandler([weakSelf, weakSheet, callbackId](std::string, bool completed, auto, auto) {
        // The sheet goes when it closes, and with it its pictures: freeing many large ones takes
        // the main thread a while, so they are let go on a later turn, after the page's answer.
        auto closing = weakSheet.lock();
        std::vector<Ref<NSObject>> items = closing ? closing->activityItems() : std::vector<Ref<NSObject>>();
        closing = nullptr;
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (completed)
            self->toSucessCallback(callbackId, std::int64_t { 0 });
        else
            self->toErrorCallback(callbackId, runtime::kPluginErrorCancelled, QNLocalizable::devLocalizedStringForKey("user cancelled"));
        runtime::runLater(self.get(), [items = std::move(items)](TGShareManager&) { });
    });
    // On iPad the sheet is a popover anchored to a 1×1 rect at the page's bottom centre: a
    // 768×1024 page puts the rect's origin at (384, 1024).
    if (uikit::UIDevice::currentDevice()->userInterfaceIdiom() == uikit::UIUserInterfaceIdiomPad) {
        sheet->setModalPresentationStyle(uikit::UIModalPresentationPopover);
        if (auto popover = sheet->popoverPresentationController()) {
            Ref<uikit::UIView> page = JSFrameContext();
            CGRect const bounds = page ? page->bounds() : CGRect {};
            popover->setSourceView(page);
            popover->setSourceRect({ { bounds.size.width / 2, bounds.size.height }, { 1, 1 } });
            popover->setPermittedArrowDirections(uikit::UIPopoverArrowDirectionAny);
        }
    }
    presentViewController(sheet, true, nullptr);
}

bool TGShareManager::presentsAlready() const
{
    auto engine = TMBCore::Instance();
    auto presenter = engine ? engine->persentViewController() : nullptr;
    // Walks up to the topmost parent and asks whether that one presents a controller; no engine or
    // no controller counts as not presenting.
    while (presenter && presenter->parentViewController())
        presenter = presenter->parentViewController();
    return presenter && presenter->presentedViewController();
}

void TGShareManager::create(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    // No control id ends the action with no answer.
    auto const controlId = args.identifier(0);
    if (!controlId)
        return;
    auto control = m_shareControlServices.find(*controlId);
    if (!control) {
        // The frame comes from positions 3 to 6, each 0 when missing: [id, cb, true, 10, 20, 300,
        // 200] gives origin (10, 20) and size 300×200.
        CGRect const frame { { args.number(3, 0), args.number(4, 0) }, { args.number(5, 0), args.number(6, 0) } };
        control = TGShareControl::create(frame, args.callbackId(1));
        // Registered under the page's html id; with no scroll view the control is kept but not
        // placed, neither here nor by a later create.
        m_shareControlServices.add(*controlId, method->htmlID(), control);
        if (auto scrollView = webviewScrollView())
            scrollView->addSubview(control);
    }
    // Runs for new and existing controls alike: visible only when position 2 reads true, hidden
    // when it is missing; an existing control keeps its frame and callback.
    control->setHidden(!args.boolean(2, false));
}

void TGShareManager::load(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto const controlId = args.identifier(0);
    auto control = controlId ? m_shareControlServices.find(*controlId) : nullptr;
    // An unknown control or a type with no service ends the action silently.
    if (!control)
        return;
    loadServices();
    auto const type = args.string(1);
    auto service = m_shareServices.bound(type, JSFrameContext());
    if (!service)
        return;
    // The control holds the service weakly and takes the script's type as its engine type, so
    // authentication events report it.
    control->setBridge(service);
    control->setEngineType(*type);
    // Replaces any login view the control hosts; a service without its own login view gives null,
    // which only empties the control.
    control->setAuthorizeView(service->getAuthorizeControl());
}

void TGShareManager::setVisible(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    auto const controlId = args.identifier(0);
    auto control = controlId ? m_shareControlServices.find(*controlId) : nullptr;
    auto const& visible = args[1];
    // Visibility must be text or a number; any other value, or an unknown control, is ignored.
    if (!control || !(visible.isString() || visible.isNumber()))
        return;
    control->setHidden(!args.boolean(1, false));
}

std::string TGShareManager::errorMsgWithCode(std::int64_t code)
{
    // Only 640018 has its text here; every other code goes to the base class.
    if (code == TGShare::kShareErrorNoService)
        return QNLocalizable::devLocalizedStringForKey("The share service is not available");
    return TGPlugin::errorMsgWithCode(code);
}

void TGShareManager::onAppStarted(Ref<foundation::NSDictionary>)
{
    auto app = appContext();
    auto feature = app && app->featureList() ? app->featureList()->getPuginInfo(name()) : nullptr;
    // A text argument in the plugin's feature entry names one type that is made at start-up,
    // before any script asks.
    if (feature && feature->argument().isString())
        createShareByType(feature->argument().asString());
}

void TGShareManager::onOwnFrameWillClose()
{
    // Bindings to the closing page are released while its frame is still known, then the frame
    // reference is cleared.
    m_shareServices.letGoOf(JSFrameContext());
    setJSFrameContext(nullptr);
}
