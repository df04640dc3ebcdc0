/*
 * Builds attributed strings as text plus runs. assign replaces the text and makes at most one run
 * spanning it, with font and colour read from the dictionary. The mutable form appends another
 * string's text along with its runs, shifted by the old length. Equality compares the text and
 * each run's range, font and colour.
 */
#include "platform/uikit/ns_attributed_string.h"

#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ns_string_drawing.h"

namespace uikit {

OBJC_DEFINE_CLASS(NSAttributedString)
OBJC_DEFINE_CLASS(NSMutableAttributedString)

void NSAttributedString::defineMethods(objc::ClassBuilder<NSAttributedString>& b)
{
    b.method("initWithString:attributes:", &NSAttributedString::initWithStringAttributes);
    b.method("string", &NSAttributedString::string);
    b.method("length", &NSAttributedString::length);
}

void NSMutableAttributedString::defineMethods(objc::ClassBuilder<NSMutableAttributedString>& b)
{
    b.method("initWithString:attributes:", &NSMutableAttributedString::initWithStringAttributes);
    b.method("appendAttributedString:", &NSMutableAttributedString::appendAttributedString);
}

NSAttributedString::NSAttributedString(std::string text, foundation::NSDictionary const* attributes)
{
    assign(std::move(text), attributes);
}

void NSAttributedString::assign(std::string text, foundation::NSDictionary const* attributes)
{
    m_text = std::move(text);
    m_runs.clear();
    // Empty text keeps no runs, so a zero-length string still has runs that cover it without gaps.
    if (m_text.empty())
        return;
    // The length counts bytes: "héllo" is 6 bytes, so its run is {0, 6}.
    Run run { 0, m_text.size(), nullptr, nullptr };
    // A null dictionary leaves both the font and the colour null.
    if (attributes) {
        run.font = ref_cast<UIFont>(attributes->objectForKey(NSFontAttributeName));
        run.color = ref_cast<UIColor>(attributes->objectForKey(NSForegroundColorAttributeName));
    }
    m_runs.push_back(std::move(run));
}

Ref<NSAttributedString> NSAttributedString::initWithStringAttributes(std::string text, Ref<foundation::NSDictionary> attributes)
{
    assign(std::move(text), attributes.get());
    // It returns the receiver, as an init selector must.
    return Ref<NSAttributedString>(this);
}

bool NSAttributedString::isEqual(NSObject const* other) const
{
    auto const* that = dynamic_cast<NSAttributedString const*>(other);
    // The run counts are compared before the loop, so the loop can index both vectors.
    if (!that || that->m_text != m_text || that->m_runs.size() != m_runs.size())
        return false;
    // Identical pointers match, including both being null. One null against a non-null never
    // matches; otherwise isEqual decides.
    auto same = [](NSObject const* a, NSObject const* b) { return a == b || (a && b && a->isEqual(b)); };
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        auto const& a = m_runs[i];
        auto const& b = that->m_runs[i];
        if (a.start != b.start || a.length != b.length || !same(a.font.get(), b.font.get()) || !same(a.color.get(), b.color.get()))
            return false;
    }
    return true;
}

Ref<NSMutableAttributedString> NSMutableAttributedString::initWithStringAttributes(std::string text,
    Ref<foundation::NSDictionary> attributes)
{
    assign(std::move(text), attributes.get());
    return Ref<NSMutableAttributedString>(this);
}

void NSMutableAttributedString::appendAttributedString(Ref<NSAttributedString> other)
{
    if (!other)
        return;
    // For example, "ab" with run {0,2} appended with "cde" with run {0,3} gives "abcde" with runs
    // {0,2} and {2,3}. An empty string appends nothing.
    std::size_t const offset = m_text.size();
    m_text += other->string();
    // Each run is taken by copy, so shifting its start leaves the other string's runs untouched.
    for (auto run : other->runs()) {
        run.start += offset;
        m_runs.push_back(std::move(run));
    }
}

}
