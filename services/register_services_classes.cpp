/*
 * Registers the classes of each service group in a fixed order: login, payment, push, geolocation,
 * share and speech. Each call makes that group's classes known by name.
 */
#include "services/register_services_classes.h"

#include "services/geolocation/register_geolocation_classes.h"
#include "services/login/register_login_classes.h"
#include "services/payment/register_payment_classes.h"
#include "services/push/register_push_classes.h"
#include "services/share/register_share_classes.h"
#include "services/speech/register_speech_classes.h"

namespace services {

void registerServicesClasses()
{
    registerLoginClasses();
    registerPaymentClasses();
    registerPushClasses();
    registerGeolocationClasses();
    registerShareClasses();
    registerSpeechClasses();
}

}
