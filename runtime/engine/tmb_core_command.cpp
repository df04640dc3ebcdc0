/*
 * Registers the command object's setPush: method so it can be called by dynamic send.
 */
#include "runtime/engine/tmb_core_command.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TMBCoreCommand)

void TMBCoreCommand::defineMethods(objc::ClassBuilder<TMBCoreCommand>& b)
{
    b.method("setPush:", &TMBCoreCommand::setPush);
}
