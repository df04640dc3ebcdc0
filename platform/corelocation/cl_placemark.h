/*
 * Declares the placemark class. A plain Fields struct carries the address parts, create moves them
 * in once, and the const accessors hand them back by reference, so the values never change after
 * creation.
 */
#pragma once

// A geocoding result: the address parts of a place. Immutable; empty parts are not known.

#include "platform/objc/object.h"

#include <string>

namespace corelocation {

class CLPlacemark : public NSObject {
    OBJC_CLASS(CLPlacemark, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CLPlacemark>&);

    // The parts a geocoder fills in; any part left empty here stays empty on the placemark.
    struct Fields {
        std::string name;
        std::string country;
        std::string administrativeArea;
        std::string locality;
        std::string subLocality;
        std::string thoroughfare;
        std::string subThoroughfare;
        std::string postalCode;
    };
    static Ref<CLPlacemark> create(Fields);

    // Leaves every part empty; a placemark with content comes from create.
    CLPlacemark() = default;

    // The returned references stay valid only while the placemark lives.
    std::string const& name() const { return m_fields.name; }
    std::string const& country() const { return m_fields.country; }
    std::string const& administrativeArea() const { return m_fields.administrativeArea; }
    std::string const& locality() const { return m_fields.locality; }
    std::string const& subLocality() const { return m_fields.subLocality; }
    std::string const& thoroughfare() const { return m_fields.thoroughfare; }
    std::string const& subThoroughfare() const { return m_fields.subThoroughfare; }
    std::string const& postalCode() const { return m_fields.postalCode; }

private:
    Fields m_fields;
};

}
