/*
 * Registers NSIndexPath's selectors and gives it value equality over row and section, along with a
 * readable description.
 */
#include "platform/uikit/ns_index_path.h"

#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(NSIndexPath)

void NSIndexPath::defineMethods(objc::ClassBuilder<NSIndexPath>& b)
{
    b.classMethod("indexPathForRow:inSection:", &NSIndexPath::indexPathForRow);
    b.classMethod("indexPathForItem:inSection:", &NSIndexPath::indexPathForItem);
    b.method("section", &NSIndexPath::section);
    b.method("row", &NSIndexPath::row);
    b.method("item", &NSIndexPath::item);
}

Ref<NSIndexPath> NSIndexPath::indexPathForRow(NSInteger row, NSInteger section) { return objc::make<NSIndexPath>(row, section); }

bool NSIndexPath::isEqual(NSObject const* other) const
{
    auto const* that = dynamic_cast<NSIndexPath const*>(other);
    // An object of another type never compares equal.
    return that && that->m_row == m_row && that->m_section == m_section;
}

std::string NSIndexPath::description() const
{
    // The section is printed first: row 3 in section 1 gives "<NSIndexPath {1, 3}>".
    return "<NSIndexPath {" + std::to_string(m_section) + ", " + std::to_string(m_row) + "}>";
}

}
