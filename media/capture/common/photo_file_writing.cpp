/*
 * Writes photo data through an atomic file writer after creating the target's folder. The crop
 * flow is built on top of it: scale, encode, check `wanted`, write without replacing, then
 * optionally save to the library.
 */
#include "media/capture/common/photo_file_writing.h"

#include "media/capture/common/qn_luban_compress.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "platform/foundation/atomic_file_writer.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/system_log.h"
#include "runtime/paths/jt_path_util.h"

namespace media {

namespace {

bool write(std::filesystem::path const& target, foundation::NSData const& data, bool replace)
{
    // A folder that cannot be created fails the write before any temporary file is begun.
    if (!JTPathUtil::ensureDirExist(target.parent_path()))
        return false;
    auto writer = foundation::AtomicFileWriter::begin(target);
    if (!writer || !writer->append(data.bytes()))
        return false;
    // The commit alone decides between replacing the target and refusing an existing one; a failed
    // commit returns false.
    return static_cast<bool>(replace ? writer->commit() : writer->commitWithoutReplacing());
}

}

bool writePhotoFile(std::filesystem::path const& target, foundation::NSData const& data) { return write(target, data, true); }

bool writeNewPhotoFile(std::filesystem::path const& target, foundation::NSData const& data) { return write(target, data, false); }

bool writeCrop(Ref<uikit::UIImage> image, TGBaseOption const& option, bool jpeg, std::filesystem::path const& target,
    std::function<bool()> const& wanted)
{
    if (image && option.resize())
        image = QN_LubanCompress::imageScaledToFit(image, option.cropWidth(), option.cropHeight());
    // The option's quality is a percentage, so the default 80 reaches the encoder as 0.8; a null
    // image makes no data.
    auto data = !image ? nullptr : jpeg ? image->jpegData(option.quality() / 100.0) : image->pngData();
    // An empty encoding fails before `wanted` is asked; a dropped crop has already paid for its
    // encoding but writes nothing.
    if (!data || data->length() == 0 || (wanted && !wanted()) || !writeNewPhotoFile(target, *data))
        return false;
    if (option.saveToAlbum()) {
        // The library receives the scaled image, the same one that was encoded; its outcome does
        // not change the result.
        QNPKImageManager::manager()->savePhotoWithImageCompletion(image, [](Ref<foundation::NSError> error) {
            if (error)
                foundation::SystemLog::write(foundation::SystemLog::Level::notice, "crop", "error is " + error->localizedDescription());
        });
    }
    return true;
}

}
