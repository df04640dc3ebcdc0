#pragma once

// The record that describes a file or directory to scripts:
//   {"isFile", "isDirectory", "fullPath" (a directory's ends in "/"), "remoteURL" (its script
//    path, "" when it has none), "name" (the last path component)}.
// Pure functions over paths, safe from any thread.

#include "platform/foundation/value.h"
#include "runtime/paths/jt_path_context.h"

#include <string>
#include <string_view>

enum class TGFileEntryKind { file, directory };

foundation::Value::Dictionary TGFileEntry(std::string_view sysPath, TGFileEntryKind, JTPathContext const&);
// The kind on disk, following links; anything that is not a directory (a missing path too)
// answers file, so callers check existence first.
TGFileEntryKind TGFileEntryKindOnDisk(std::string_view sysPath);
// The text after the last "/" once trailing ones are dropped ("/a/b/" gives "b").
std::string TGFileLastPathComponent(std::string_view path);
