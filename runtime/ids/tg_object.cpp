/*
 * Builds an id by appending a new random UUID's text to the prefix.
 */
#include "runtime/ids/tg_object.h"

#include "platform/foundation/ns_uuid.h"

std::string TGObject::genUUID(std::string_view prefix)
{
    return std::string(prefix) + foundation::NSUUID::UUID()->UUIDString();
}
