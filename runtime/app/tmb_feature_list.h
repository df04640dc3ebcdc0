#pragma once

// The features of an app's configuration: each feature name with its `extends` (key to class
// name, e.g. service type to service class) and its `argument` (any value). Plugins look up the
// entry under their script-side name. Immutable once made; safe from any thread.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <string>
#include <string_view>
#include <vector>

class TMBFeatureInfo : public NSObject {
    OBJC_CLASS(TMBFeatureInfo, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBFeatureInfo>&);
    // `entry` is the feature's manifest dictionary; keys other than extends and argument are
    // kept in entry().
    static Ref<TMBFeatureInfo> create(std::string name, foundation::Value entry);

    TMBFeatureInfo() = default;

    std::string const& name() const { return m_name; }
    // Only the entries whose value is a string; empty when absent.
    foundation::Value::Dictionary const& extends() const { return m_extends; }
    // Null when absent.
    foundation::Value const& argument() const { return m_entry["argument"]; }
    foundation::Value const& entry() const { return m_entry; }

private:
    std::string m_name;
    foundation::Value m_entry;
    foundation::Value::Dictionary m_extends;
};

class TMBFeatureList : public NSObject {
    OBJC_CLASS(TMBFeatureList, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBFeatureList>&);
    // From the manifest's `features` dictionary; entries that are not dictionaries count as
    // empty ones.
    static Ref<TMBFeatureList> create(foundation::Value const& features);

    // Providers the simulated device adds to every list made from now on (our sample share
    // provider and speech engine): under the feature, key to class name; an app's own key
    // wins. Process-wide, main thread; a stand-in reset clears them.
    static void addDeviceExtends(std::string const& feature, foundation::Value::Dictionary const& extends);
    static void resetDeviceExtends();

    TMBFeatureList() = default;

    // "getPuginInfo:": null for an unknown feature.
    Ref<TMBFeatureInfo> getPuginInfo(std::string const& name) const;
    // "getPuginExtend:": the feature's extends; empty for an unknown feature.
    foundation::Value::Dictionary getPuginExtend(std::string const& name) const;
    std::vector<std::string> featureNames() const;

private:
    std::vector<Ref<TMBFeatureInfo>> m_features;
};
