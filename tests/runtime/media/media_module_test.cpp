/*
 * Registers the media service classes, then checks that objc::refusalOf finds no refusal for any
 * call listed by runtime::media_module::calls().
 */
#include "platform/objc/named_call.h"
#include "runtime/media/media_module.h"
#include "runtime/media/register_media_service_classes.h"

#include <gtest/gtest.h>

namespace {

TEST(MediaModuleFront, everyCallFitsAMethodOfTheModulesClasses)
{
    runtime::media::registerMediaServiceClasses();
    for (auto const& call : runtime::media_module::calls())
        EXPECT_EQ(objc::refusalOf(call), std::nullopt);
}

}
