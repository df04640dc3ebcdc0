/*
 * Records each missing-feature report in a process-wide list, duplicates included, and writes an
 * error line to the system log. Tests can read and clear the list.
 */
#include "runtime/ui/h5k_ui_user_tip.h"

#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(H5KUIUserTip)

namespace {

// A function-local static, so the list exists on first use whatever the order of static
// initialization.
std::vector<std::string>& featuresTold()
{
    static std::vector<std::string> features;
    return features;
}

}

void H5KUIUserTip::defineMethods(objc::ClassBuilder<H5KUIUserTip>& b)
{
    b.classMethod("showFeatureNotFound:", &H5KUIUserTip::showFeatureNotFound);
}

void H5KUIUserTip::showFeatureNotFound(std::string const& feature)
{
    featuresTold().push_back(feature);
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime",
        "the feature \"" + feature + "\" is used but its module was not packaged into the app");
}

std::vector<std::string> const& H5KUIUserTip::featuresNotFound() { return featuresTold(); }

void H5KUIUserTip::reset() { featuresTold().clear(); }
