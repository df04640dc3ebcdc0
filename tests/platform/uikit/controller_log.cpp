/*
 * Backs the header's shared log with one process-wide list, and logs loadView before running the
 * base class's loadView.
 */
#include "tests/platform/uikit/controller_log.h"

namespace uikittest {

OBJC_DEFINE_CLASS(LoggingController)

std::vector<std::string>& controllerLog()
{
    static std::vector<std::string> log;
    return log;
}

void LoggingController::loadView()
{
    log("loadView");
    UIViewController::loadView();
}

}
