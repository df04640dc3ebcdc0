/*
 * Registers PEEditRecord's two image properties and builds records by moving each argument into a
 * new instance; the edit data is shared read-only through its shared_ptr.
 */
#include "platform/photoeditor/pe_edit_record.h"

#include "platform/objc/class_builder.h"

namespace photoeditor {

OBJC_DEFINE_CLASS(PEEditRecord)

void PEEditRecord::defineMethods(objc::ClassBuilder<PEEditRecord>& b)
{
    b.property("editImage", &PEEditRecord::editImage);
    b.property("editPreviewImage", &PEEditRecord::editPreviewImage);
}

Ref<PEEditRecord> PEEditRecord::recordWithEditImage(Ref<uikit::UIImage> editImage, Ref<uikit::UIImage> previewImage,
    std::vector<double> durations, std::shared_ptr<PEEditData const> data)
{
    // Fields are set only here, before the record is returned, so readers see them fixed.
    auto record = objc::make<PEEditRecord>();
    record->m_editImage = std::move(editImage);
    record->m_previewImage = std::move(previewImage);
    record->m_durations = std::move(durations);
    record->m_data = std::move(data);
    return record;
}

}
