/*
 * Checks how a TGLocationAddress writes its record, either leaving missing fields out or writing
 * each as null, and how a platform placemark maps onto its keys. Then checks how
 * TGLocationReqestSet finds and removes requests by watch id and by provider.
 */
#include "tests/services/geolocation/geolocation_fixture.h"

#include "platform/corelocation/cl_placemark.h"
#include "services/geolocation/tg_location_address.h"
#include "services/geolocation/tg_system_location_server.h"

namespace geotest {
namespace {

TEST(LocationAddress, WritesItsRecordWithMissingValuesLeftOutOrNull)
{
    struct Case {
        char const* name;
        bool nulls;
        Value expected;
    };
    auto onlyCity = objc::make<TGLocationAddress>();
    onlyCity->city = "Shanghai";
    Value const nullAddress = Value::dictionary({ { "country", {} }, { "province", {} }, { "city", "Shanghai" }, { "district", {} },
        { "street", {} }, { "poiName", {} }, { "postalCode", {} }, { "cityCode", {} }, { "streetNum", {} } });
    for (auto const& [name, nulls, expected] : {
             Case { "left out", false, Value::dictionary({ { "address", Value::dictionary({ { "city", "Shanghai" } }) } }) },
             Case { "null", true, Value::dictionary({ { "address", nullAddress }, { "addresses", {} } }) },
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Value(onlyCity->toJSObject(nulls)), expected);
    }
    // An empty address still writes an "address" key, holding an empty dictionary.
    EXPECT_EQ(Value(objc::make<TGLocationAddress>()->toJSObject(false)), Value::dictionary({ { "address", Value::Dictionary {} } }));

    auto placemark = corelocation::CLPlacemark::create({ .name = "Tower", .country = "China", .administrativeArea = "Shanghai",
        .locality = "Shanghai", .subLocality = "Pudong", .thoroughfare = "Century Avenue", .subThoroughfare = "8", .postalCode = "200120" });
    auto address = TGSystemLocationAddress::addressWithCLPlacemark(placemark);
    auto keys = address->toJSObject(false);
    std::vector<std::string> order;
    // The order is checked, so the dictionary keeps the keys in the order they were written, not
    // sorted.
    for (auto const& [key, value] : keys["address"].asDictionary())
        order.push_back(key);
    // The placemark's name has no key of its own in "address"; it becomes "addresses".
    EXPECT_EQ(order, (std::vector<std::string> { "country", "province", "city", "district", "street", "postalCode", "streetNum" }));
    EXPECT_EQ(keys["addresses"], "Tower");
    // One "Shanghai", then the sub-locality, thoroughfare and name run together with no separator;
    // country, number and postal code take no part.
    EXPECT_EQ(address->fullAddress(), "ShanghaiPudongCentury AvenueTower");
}

class RequestSet : public GeolocationFixture { };

TEST_F(RequestSet, FindsWatchesIgnoringCaseAndNeverASingleRequest)
{
    TGLocationReqestSet set(plugin());
    auto request = [](std::string provider, std::string watchId) {
        auto made = objc::make<TGLocationReqest>();
        made->providerType = std::move(provider);
        made->watchId = std::move(watchId);
        // Only a request with a watch id counts as a watch.
        made->isWatchReq = !made->watchId.empty();
        return made;
    };
    auto watchA = request("system", "walk");
    auto single = request("system", "");
    auto watchB = request("amap", "WALK");
    set.addLocationRequest(watchA, "page");
    set.addLocationRequest(single, "page");
    set.addLocationRequest(watchB, "page");
    // Added with an empty provider, which the set does not keep.
    set.addLocationRequest(request("", "nameless"), "page");

    // "WaLk" matches both "walk" and "WALK"; watchB, added later, wins.
    EXPECT_EQ(set.getRequestByWathId("WaLk"), watchB) << "the last found";
    // The single request's empty watch id is not matched by an empty search.
    EXPECT_FALSE(set.getRequestByWathId(""));
    EXPECT_FALSE(set.getRequestByWathId("nameless")) << "a request without a provider is not kept";
    EXPECT_EQ(set.getLocationReq("system"), (std::vector<Ref<TGLocationReqest>> { watchA, single }));
    EXPECT_TRUE(set.getLocationReq("baidu").empty());
    EXPECT_TRUE(set.isReqEmpty("baidu"));
    EXPECT_TRUE(set.isReqEmpty(""));
    // With watchB gone, the same search falls back to watchA, and "amap" has no requests left.
    set.removeLocationRequest(watchB.get());
    EXPECT_EQ(set.getRequestByWathId("walk"), watchA);
    EXPECT_TRUE(set.isReqEmpty("amap"));
}

}
}
