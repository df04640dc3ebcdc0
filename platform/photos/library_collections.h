#pragma once

// The collections library.json describes beside its assets:
//
//   "cameraRoll": "All Photos"      the title of the album of every asset (else "Recents")
//   "albums": [                     top level, in this order
//     {"title": "Trips", "assets": ["sea.jpg"]},                user album (subtype 2)
//     {"title": "Hidden", "subtype": 205, "assets": [...]},      a smart album by its subtype
//     {"title": "Shared", "subtype": 101, "estimatedAssetCount": 9, "assets": [...]},
//     {"title": "Folder", "albums": [...]}                       a folder of collections
//   ]
//
// Assets are named by their file in the device's folder. The camera roll (smart album 209)
// comes first and holds every asset. Pure functions, safe from any thread.

#include "platform/foundation/value.h"
#include "platform/photos/ph_collection.h"

#include <map>
#include <string>
#include <vector>

namespace photos {

// The top-level collections, the camera roll first; a value it cannot use gives a line and is
// left out. identifiers maps the device's file names to their assets' local identifiers.
std::vector<Ref<PHCollection>> readLibraryCollections(foundation::Value const& library,
    std::map<std::string, std::string> const& identifiers, std::vector<std::string>& lines);

}
