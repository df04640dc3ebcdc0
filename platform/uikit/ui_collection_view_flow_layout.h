#pragma once

// The layout of a collection view in lines: items of itemSize, left to right in rows that wrap
// (the vertical direction), within the section's insets; a row holds as many items as fit with
// at least the interitem spacing between them and spreads the room left evenly between them (a
// lone item keeps to the left); rows lie minimumLineSpacing apart; sections follow each other.
//
// Threading: main thread only.

#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

#include <vector>

namespace uikit {

enum UICollectionViewScrollDirection : NSInteger {
    UICollectionViewScrollDirectionVertical = 0,
    UICollectionViewScrollDirectionHorizontal = 1,
};

class UICollectionViewFlowLayout : public NSObject {
    OBJC_CLASS(UICollectionViewFlowLayout, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UICollectionViewFlowLayout>&);
    UICollectionViewFlowLayout() = default;

    CGSize itemSize() const { return m_itemSize; }
    void setItemSize(CGSize size) { m_itemSize = size; }
    CGFloat minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(CGFloat spacing) { m_lineSpacing = spacing; }
    CGFloat minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(CGFloat spacing) { m_interitemSpacing = spacing; }
    UIEdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(UIEdgeInsets inset) { m_sectionInset = inset; }
    NSInteger scrollDirection() const { return m_scrollDirection; }
    void setScrollDirection(NSInteger direction) { m_scrollDirection = direction; }

    // The frames of the sections' items for a collection `width` wide, and the content height.
    struct Placement {
        std::vector<std::vector<CGRect>> frames;
        CGFloat contentHeight { 0 };
        // Horizontal layouts only: sections side by side, each filling columns top to bottom.
        CGFloat contentWidth { 0 };
    };
    // Vertical: rows within `width`; horizontal: columns within `height`, the line spacing
    // between columns.
    Placement place(std::vector<NSInteger> const& itemsPerSection, CGFloat width, CGFloat height = 0) const;

private:
    CGSize m_itemSize { 50, 50 };
    CGFloat m_lineSpacing { 10 };
    CGFloat m_interitemSpacing { 10 };
    UIEdgeInsets m_sectionInset {};
    NSInteger m_scrollDirection { UICollectionViewScrollDirectionVertical };
};

}
