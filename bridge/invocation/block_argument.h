#pragma once

// Blocks that scripts pass as arguments: the record type "block" (no arguments) or
// "@block(" codes ")" names the block's argument codes, e.g. "@block(@L^B)"; the block returns
// nothing. Each native call of the block sends the bridge's callback id a keep-callback success
// whose message lists, per code in order:
//   @  {"type": "object", "className": class name or "", "value": key} (nil kept as NSNull)
//   B  {"type": "base", "value": boolean}
//   L  {"type": "base", "value": unsigned 64-bit number}
// and nothing for any other code (a pointer code ^ takes the code after it along). L stands for
// the platform's unsigned long here, a 64-bit parameter.
//
// The block holds its bridge weakly (calls after the bridge is gone do nothing) and may be
// called from any thread.

#include "platform/objc/block.h"

#include <string>
#include <string_view>

class TGInvocation;

namespace bridge::invocation {

// Null when the codes do not make a block signature.
Ref<objc::Block> makeReportingBlock(std::string_view type, std::string callbackId, TGInvocation& bridge);

}
