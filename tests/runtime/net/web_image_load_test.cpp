/*
 * Registers the net classes, then checks that objc::refusalOf finds no refusal for any call listed
 * by webImageLoadCalls().
 */
#include "platform/objc/named_call.h"
#include "runtime/net/register_net_classes.h"
#include "runtime/net/web_image_load.h"

#include <gtest/gtest.h>

namespace {

TEST(NetworkModuleFront, everyCallFitsAMethodOfTheModulesClasses)
{
    runtime::net::registerNetClasses();
    for (auto const& call : runtime::net::webImageLoadCalls())
        EXPECT_EQ(objc::refusalOf(call), std::nullopt);
}

}
