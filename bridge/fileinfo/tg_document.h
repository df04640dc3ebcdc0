#pragma once

// One document the person picked, opened to read its contents (a stand-in for the platform's
// document class: opening reads the file the URL names and hands the contents to the load
// hook). Threading: any thread, one document on one thread at a time.

#include "platform/foundation/ns_data.h"
#include "platform/objc/object.h"
#include "platform/foundation/ns_url.h"

#include <functional>
#include <string>

class TGDocument : public NSObject {
    OBJC_CLASS(TGDocument, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGDocument>&);
    static Ref<TGDocument> create(Ref<foundation::NSURL> fileURL);

    TGDocument() = default;

    // Whether documents can be picked at all: always from iOS 11 on (JTDeviceOSInfo); before
    // that only with a ubiquity container, which the stand-in never has.
    static bool iCloudEnable();
    // Opens the document, closes it again and calls back with its contents, or with null when
    // it cannot be opened. The callback runs before this returns.
    static void downloadWithDocumentURL(Ref<foundation::NSURL> fileURL, std::function<void(Ref<foundation::NSData>)> callback);

    // "loadFromContents:ofType:error:": keeps data contents; anything else clears them and fails.
    bool loadFromContents(Ref<NSObject> contents, std::string const& typeName);
    Ref<foundation::NSData> data() const { return m_data; }
    Ref<foundation::NSURL> fileURL() const { return m_fileURL; }

private:
    bool open();

    Ref<foundation::NSURL> m_fileURL;
    Ref<foundation::NSData> m_data;
};
