/*
 * Turns a manifest's features into TMBFeatureInfo objects after merging process-wide device
 * providers into each feature's extends. addDeviceExtends adds to a function-local static
 * dictionary that only lists created afterwards see, and resetDeviceExtends empties it. Lookups
 * scan the list by name.
 */
#include "runtime/app/tmb_feature_list.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TMBFeatureInfo)
OBJC_DEFINE_CLASS(TMBFeatureList)

void TMBFeatureInfo::defineMethods(objc::ClassBuilder<TMBFeatureInfo>& b)
{
    b.property("name", &TMBFeatureInfo::name);
}

Ref<TMBFeatureInfo> TMBFeatureInfo::create(std::string name, foundation::Value entry)
{
    auto info = objc::make<TMBFeatureInfo>();
    info->m_name = std::move(name);
    // A non-dictionary entry becomes an empty dictionary, so entry() is always a dictionary and
    // extends and argument read as absent.
    if (!entry.isDictionary())
        entry = foundation::Value::Dictionary();
    for (auto const& [key, className] : entry["extends"].asDictionary()) {
        // Class names that are not strings are left out of extends but stay in the stored entry.
        if (className.isString())
            info->m_extends.set(key, className);
    }
    info->m_entry = std::move(entry);
    return info;
}

void TMBFeatureList::defineMethods(objc::ClassBuilder<TMBFeatureList>& b)
{
    b.method("getPuginInfo:", &TMBFeatureList::getPuginInfo);
}

namespace {

foundation::Value::Dictionary& deviceExtends()
{
    // One dictionary for the whole process, built on first use and shared by every list.
    static foundation::Value::Dictionary extends;
    return extends;
}

// The app's features with the device's providers added.
foundation::Value::Dictionary withDeviceExtends(foundation::Value const& features)
{
    // A features value that is not a dictionary counts as empty, yet device providers still add
    // their features, so a feature that only the device gives still appears in the list.
    auto merged = features.isDictionary() ? features.asDictionary() : foundation::Value::Dictionary {};
    for (auto const& [feature, added] : deviceExtends()) {
        // An app entry that is not a dictionary is replaced by one holding only the added extends.
        auto entry = merged[feature].isDictionary() ? merged[feature].asDictionary() : foundation::Value::Dictionary {};
        auto extends = entry["extends"].isDictionary() ? entry["extends"].asDictionary() : foundation::Value::Dictionary {};
        for (auto const& [key, className] : added.asDictionary()) {
            // The app's own key wins: the app's {share: A} with the device's {share: B, tts: C}
            // gives {share: A, tts: C}.
            if (!extends.contains(key))
                extends.set(key, className);
        }
        entry.set("extends", std::move(extends));
        merged.set(feature, std::move(entry));
    }
    return merged;
}

}

Ref<TMBFeatureList> TMBFeatureList::create(foundation::Value const& features)
{
    auto list = objc::make<TMBFeatureList>();
    for (auto const& [name, entry] : withDeviceExtends(features))
        list->m_features.push_back(TMBFeatureInfo::create(name, entry));
    return list;
}

void TMBFeatureList::addDeviceExtends(std::string const& feature, foundation::Value::Dictionary const& extends)
{
    auto& all = deviceExtends();
    // Repeated calls for one feature add up, and a later call overwrites the class for a key it
    // repeats.
    auto known = all[feature].isDictionary() ? all[feature].asDictionary() : foundation::Value::Dictionary {};
    for (auto const& [key, className] : extends)
        known.set(key, className);
    all.set(feature, std::move(known));
}

void TMBFeatureList::resetDeviceExtends() { deviceExtends() = {}; }

Ref<TMBFeatureInfo> TMBFeatureList::getPuginInfo(std::string const& name) const
{
    for (auto const& feature : m_features) {
        // The first feature whose name matches is returned.
        if (feature->name() == name)
            return feature;
    }
    return nullptr;
}

foundation::Value::Dictionary TMBFeatureList::getPuginExtend(std::string const& name) const
{
    auto feature = getPuginInfo(name);
    return feature ? feature->extends() : foundation::Value::Dictionary();
}

std::vector<std::string> TMBFeatureList::featureNames() const
{
    std::vector<std::string> names;
    for (auto const& feature : m_features)
        names.push_back(feature->name());
    return names;
}
