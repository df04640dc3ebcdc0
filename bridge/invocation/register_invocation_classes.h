#pragma once

namespace bridge {

// TGInvocation, JSImplements, TGStruct and TGFFIArgument by name.
void registerInvocationClasses();

}
