/*
 * Registers TGRecord and TGRecorderEntry with the objc registry, so both can be found by name.
 */
#include "media/capture/record/register_record_classes.h"

#include "media/capture/record/tg_record.h"
#include "media/capture/record/tg_recorder_entry.h"
#include "platform/objc/registry.h"

namespace media {

void registerRecordClasses()
{
    objc::registerClass<TGRecord>();
    objc::registerClass<TGRecorderEntry>();
}

}
