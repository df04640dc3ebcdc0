#pragma once

// The address a provider fills from a geocoding result. Empty strings are missing values.
//   toJSObject: {"address": {"country", "province", "city", "district", "street", "poiName",
//   "postalCode", "cityCode", "streetNum"}, "addresses": full one-line address}

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <string>

class TGLocationAddress : public NSObject {
    OBJC_CLASS(TGLocationAddress, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGLocationAddress>&);

    TGLocationAddress() = default;

    std::string country, province, city, district, street, streetNum, poiName, postalCode, cityCode, addresses;

    // Missing values are left out, or null with nullForMissing; "address" is always there.
    foundation::Value::Dictionary toJSObject(bool nullForMissing) const;
    // city, district, street and addresses joined, skipping missing parts.
    std::string fullAddress() const;
};
