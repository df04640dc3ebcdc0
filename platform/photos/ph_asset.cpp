/*
 * Registers PHAsset's selectors and answers every property from the Record fixed when the asset
 * was created.
 */
#include "platform/photos/ph_asset.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/ph_fetch_options.h"
#include "platform/photos/ph_fetch_result.h"

namespace photos {

OBJC_DEFINE_CLASS(PHAsset)

void PHAsset::defineMethods(objc::ClassBuilder<PHAsset>& b)
{
    b.method("localIdentifier", &PHAsset::localIdentifier);
    b.method("mediaType", &PHAsset::mediaType);
    b.method("mediaSubtypes", &PHAsset::mediaSubtypes);
    b.method("pixelWidth", &PHAsset::pixelWidth);
    b.method("pixelHeight", &PHAsset::pixelHeight);
    b.method("duration", &PHAsset::duration);
    b.method("creationDate", &PHAsset::creationDate);
    b.method("valueForKey:", &PHAsset::valueForKey);
    b.classMethod("fetchAssetsInAssetCollection:options:", &PHAsset::fetchAssetsInAssetCollectionOptions);
    b.classMethod("fetchAssetsWithOptions:", &PHAsset::fetchAssetsWithOptions);
    b.classMethod("fetchAssetsWithLocalIdentifiers:options:", &PHAsset::fetchAssetsWithLocalIdentifiersOptions);
}

Ref<PHAsset> PHAsset::create(Record record)
{
    // The record is set only here and has no setter, which is what keeps each asset immutable
    // after creation.
    auto asset = objc::make<PHAsset>();
    asset->m_record = std::move(record);
    return asset;
}

Ref<foundation::NSDate> PHAsset::creationDate() const
{
    return foundation::NSDate::dateWithTimeIntervalSince1970(m_record.facts.created);
}

std::string PHAsset::uniformTypeIdentifier() const
{
    // The type read from the contents, set only for HEIF pictures, wins over the name's extension;
    // a HEIF file named "IMG.JPG" answers the HEIF type.
    return m_record.facts.uniformType.empty() ? uniformTypeOfFilename(m_record.filename) : m_record.facts.uniformType;
}

// Only these two keys are answered; any other key gives nil rather than raising.
Ref<NSObject> PHAsset::valueForKey(std::string const& key) const
{
    if (key == "filename")
        return foundation::NSString::create(m_record.filename);
    if (key == "uniformTypeIdentifier")
        return foundation::NSString::create(uniformTypeIdentifier());
    return nullptr;
}

}
