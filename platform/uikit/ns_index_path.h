#pragma once

// A place in a table or collection view: a section and a row (an item in a collection).
// Immutable; equal by value.

#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

#include <string>

namespace uikit {

class NSIndexPath : public NSObject {
    OBJC_CLASS(NSIndexPath, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSIndexPath>&);
    // "indexPathForRow:inSection:" and "indexPathForItem:inSection:".
    static Ref<NSIndexPath> indexPathForRow(NSInteger row, NSInteger section);
    static Ref<NSIndexPath> indexPathForItem(NSInteger item, NSInteger section) { return indexPathForRow(item, section); }
    NSIndexPath() = default;
    NSIndexPath(NSInteger row, NSInteger section) : m_row(row), m_section(section) { }

    NSInteger section() const { return m_section; }
    NSInteger row() const { return m_row; }
    NSInteger item() const { return m_row; }

    bool isEqual(NSObject const* other) const override;
    std::string description() const override;

private:
    NSInteger m_row { 0 };
    NSInteger m_section { 0 };
};

}
