/*
 * Answers a permission's state by finding, at run time, the plugin class named for it and calling
 * that class's argument-less class method. checkPermission matches the name against the table.
 * probe checks that the class exists and that the method has the right shape before sending to it.
 * getStatusWithAuthStr turns the answered string into a code, and answerForCode turns the code
 * into text. Nothing is kept between calls.
 */
#include "bridge/navigator/tg_permission_probe.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/method_signature.h"
#include "platform/objc/send.h"
#include "runtime/constants/tmb_strings.h"
#include "platform/foundation/ascii_text.h"

#include <array>

namespace {

// One row of the table: the permission name (matched without letter case), the class to look up
// and the class method to send.
struct Probe {
    std::string_view permission;
    char const* className;
    char const* classMethod;
};

constexpr std::array kProbes {
    Probe { "CAMERA", "TGCamera", "authorizationStatusForVideoType" },
    Probe { "CONTACTS", "TGContacts", "authorizationStatus" },
    Probe { "GALLERY", "TGGallery", "authorizationStatus" },
    Probe { "LOCATION", "TGGeolocation", "locationAuthorized" },
    Probe { "NOTIFITION", "TGPush", "notificationAuthorized" },
    Probe { "RECORD", "TGRecord", "authorizationStatusForRecord" },
};

// Only a class method taking nothing and answering an object can be asked.
bool answersProbe(objc::Method const* method)
{
    // In the object runtime the receiver and selector count as the two arguments, so a count of 2
    // means the method itself takes none.
    auto const& signature = method ? method->signature() : nullptr;
    return signature && signature->numberOfArguments() == 2 && signature->returnType().isObject();
}

int probe(Probe const& row, TGPermissionProbe::ClassLookup const& lookup)
{
    objc::Class* cls = lookup(row.className);
    if (!cls || !answersProbe(cls->classMethod(row.classMethod)))
        return TGPermissionProbe::kUnknown;
    // The message goes to the class object itself, since these are class methods.
    auto answer = objc::send<Ref<NSObject>>(static_cast<NSObject*>(cls), row.classMethod);
    return TGPermissionProbe::getStatusWithAuthStr(answer.get());
}

}

std::string_view TGPermissionProbe::checkPermission(std::string_view name, ClassLookup const& lookup)
{
    for (auto const& row : kProbes) {
        if (foundation::equalsIgnoringAsciiCase(name, row.permission))
            return answerForCode(probe(row, lookup));
    }
    // kUnknown + 1 lies past the answer table, so a name outside the table gets "unsupported".
    return answerForCode(kUnknown + 1);
}

int TGPermissionProbe::getStatusWithAuthStr(NSObject const* answer)
{
    auto const* text = dynamic_cast<foundation::NSString const*>(answer);
    if (!text)
        return kUnknown;
    if (text->string() == g_tmb_string_denied)
        return kDenied;
    if (text->string() == g_tmb_string_notDetermined)
        return kUndetermined;
    if (text->string() == g_tmb_string_authorized)
        return kAuthorized;
    return kUnknown;
}

std::string_view TGPermissionProbe::answerForCode(int code)
{
    static constexpr std::array<std::string_view, 4> kAnswers { "authorized", "denied", "undetermined", "unknown" };
    // Codes 0 to 3 index the answers in the enum's order, so kDenied (1) gives "denied". Negative
    // codes and codes above 3 give "unsupported".
    return code >= 0 && code <= kUnknown ? kAnswers[static_cast<std::size_t>(code)] : "unsupported";
}
