#include "bridge/fileinfo/tg_document.h"

#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/device/jt_device_os_info.h"

OBJC_DEFINE_CLASS(TGDocument)

void TGDocument::defineMethods(objc::ClassBuilder<TGDocument>& b)
{
    // Publishes the class method, the load hook under its selector and the data property to the
    // runtime.
    b.classMethod("iCloudEnable", &TGDocument::iCloudEnable);
    b.method("loadFromContents:ofType:error:", &TGDocument::loadFromContents);
    b.property("data", &TGDocument::data);
}

Ref<TGDocument> TGDocument::create(Ref<foundation::NSURL> fileURL)
{
    auto document = objc::make<TGDocument>();
    document->m_fileURL = std::move(fileURL);
    return document;
}

bool TGDocument::iCloudEnable()
{
    // Compares against the runtime's version code for major 11, so any 11.x or later passes.
    return JTDeviceOSInfo::systemVersion() >= systemVersionCodeForMajor(11);
}

void TGDocument::downloadWithDocumentURL(Ref<foundation::NSURL> fileURL, std::function<void(Ref<foundation::NSData>)> callback)
{
    auto document = create(std::move(fileURL));
    // The callback runs synchronously; a failed open hands it null.
    callback(document->open() ? document->data() : nullptr);
}

bool TGDocument::open()
{
    // A missing URL, or one that is not a file URL, fails without touching the file system.
    if (!m_fileURL || !m_fileURL->isFileURL())
        return false;
    auto contents = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(m_fileURL->path());
    if (!contents)
        return false;
    // Passes the bytes as data with an empty type name, which the hook ignores.
    return loadFromContents(foundation::NSData::create(std::move(*contents)), {});
}

bool TGDocument::loadFromContents(Ref<NSObject> contents, std::string const&)
{
    // The cast gives null for anything that is not data, so a failed load also clears earlier
    // contents.
    m_data = Ref<foundation::NSData>(dynamic_cast<foundation::NSData*>(contents.get()));
    return static_cast<bool>(m_data);
}
