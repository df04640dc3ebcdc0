/*
 * Registers PHFetchOptions' two properties and implements applied, which every asset fetch uses to
 * filter its asset list and then order it.
 */
#include "platform/photos/ph_fetch_options.h"

#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_sort_descriptor.h"
#include "platform/objc/class_builder.h"

#include <algorithm>

namespace photos {

OBJC_DEFINE_CLASS(PHFetchOptions)

void PHFetchOptions::defineMethods(objc::ClassBuilder<PHFetchOptions>& b)
{
    b.property("predicate", &PHFetchOptions::predicate, &PHFetchOptions::setPredicate);
    b.property("sortDescriptors", &PHFetchOptions::sortDescriptors, &PHFetchOptions::setSortDescriptors);
}

std::vector<Ref<PHAsset>> PHFetchOptions::applied(PHFetchOptions const* options, std::vector<Ref<PHAsset>> assets)
{
    if (!options)
        return assets;
    if (auto const& predicate = options->m_predicate) {
        auto const* number = dynamic_cast<foundation::NSNumber const*>(predicate->value().get());
        // Any other predicate key, or a value that is not a number, empties the result instead of
        // ignoring the predicate. Example: mediaType 2 keeps only the assets whose mediaType is 2.
        if (predicate->key() != "mediaType" || !number)
            return {};
        std::erase_if(assets, [type = number->longLongValue()](auto const& asset) { return asset->mediaType() != type; });
    }
    if (auto const& descriptors = options->m_sortDescriptors) {
        // Sorts by the descriptors from last to first with a stable sort, so the first descriptor
        // becomes the primary order and later ones only break its ties; since every key but
        // creationDate is skipped, the first creationDate descriptor decides.
        for (unsigned long i = descriptors->count(); i-- > 0;) {
            auto const* descriptor = dynamic_cast<foundation::NSSortDescriptor const*>(descriptors->objectAtIndex(i).get());
            if (!descriptor || descriptor->key() != "creationDate")
                continue;
            // Equal creation dates keep their previous order, which is the library's order when no
            // earlier pass has sorted.
            std::stable_sort(assets.begin(), assets.end(), [ascending = descriptor->ascending()](auto const& a, auto const& b) {
                auto const x = a->record().facts.created, y = b->record().facts.created;
                return ascending ? x < y : y < x;
            });
        }
    }
    return assets;
}

}
