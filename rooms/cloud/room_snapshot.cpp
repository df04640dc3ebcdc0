/*
 * Encodes the picture as JPEG at quality 1.0 and answers it as Base64 in 64-character lines, or an
 * empty string when encoding fails.
 */
#include "rooms/cloud/room_snapshot.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/ns_data.h"

namespace rooms {

std::string snapshotText(uikit::UIImage* image)
{
    auto const jpeg = uikit::UIImageJPEGRepresentation(image, 1.0);
    if (!jpeg)
        return {};
    return foundation::base64EncodedLines(jpeg->bytes(), kSnapshotLineLength);
}

}
