/*
 * Builds the call object a plugin action receives. It holds the script's arguments as one array
 * value, a flag for whether the script passed one, and the calling frame's id.
 */
#include "runtime/pluginhost/tg_method.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

OBJC_DEFINE_CLASS(TGMethod)

void TGMethod::defineMethods(objc::ClassBuilder<TGMethod>& b)
{
    b.property("htmlID", &TGMethod::htmlID);
}

Ref<TGMethod> TGMethod::create(foundation::Value::Array arguments, std::string htmlID)
{
    auto method = objc::make<TGMethod>();
    method->m_arguments = foundation::Value(std::move(arguments));
    // The flag is what separates an empty array the script passed from withoutArguments, which
    // keeps the default empty array.
    method->m_hasArguments = true;
    method->m_htmlID = std::move(htmlID);
    return method;
}

Ref<TGMethod> TGMethod::withoutArguments(std::string htmlID)
{
    auto method = objc::make<TGMethod>();
    method->m_htmlID = std::move(htmlID);
    return method;
}

foundation::Value const& TGMethod::getArgumentAtIndex(std::size_t index) const
{
    return m_arguments[index];
}

std::string TGMethod::callbackId() const
{
    return TGPluginParamHelper::getStringValue(getArgumentAtIndex(0)).value_or("");
}
