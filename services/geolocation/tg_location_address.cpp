/*
 * Builds the script-facing form of a geocoded address and its one-line text: toJSObject fills an
 * "address" dictionary from the nine part fields and sets "addresses" beside it, leaving empty
 * strings out or writing them as null.
 */
#include "services/geolocation/tg_location_address.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGLocationAddress)

void TGLocationAddress::defineMethods(objc::ClassBuilder<TGLocationAddress>& b)
{
    b.method("fullAddress", &TGLocationAddress::fullAddress);
}

foundation::Value::Dictionary TGLocationAddress::toJSObject(bool nullForMissing) const
{
    foundation::Value::Dictionary address;
    // Pointers into this object's own fields, so the loop reads their current values without
    // copying them.
    std::pair<char const*, std::string const*> const parts[] = {
        { "country", &country }, { "province", &province }, { "city", &city }, { "district", &district },
        { "street", &street }, { "poiName", &poiName }, { "postalCode", &postalCode }, { "cityCode", &cityCode },
        { "streetNum", &streetNum },
    };
    for (auto const& [key, value] : parts) {
        if (!value->empty())
            address.set(key, *value);
        else if (nullForMissing)
            address.set(key, foundation::Value {});
    }
    foundation::Value::Dictionary object { { "address", std::move(address) } };
    if (!addresses.empty())
        object.set("addresses", addresses);
    else if (nullForMissing)
        object.set("addresses", foundation::Value {});
    return object;
}

// Plain concatenation with no separator; an empty part adds nothing, e.g. "A" + "" + "B" + "C"
// gives "ABC".
std::string TGLocationAddress::fullAddress() const { return city + district + street + addresses; }
