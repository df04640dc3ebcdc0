/*
 * Places items in a grid, section after section. Vertical layouts fill rows across the given width
 * and stack sections downward; horizontal layouts fill columns down the given height and stack
 * sections rightward. Each section adds its insets, and the running total becomes the content
 * length.
 */
#include "platform/uikit/ui_collection_view_flow_layout.h"

#include "platform/objc/class_builder.h"

#include <algorithm>
#include <cmath>

namespace uikit {

OBJC_DEFINE_CLASS(UICollectionViewFlowLayout)

void UICollectionViewFlowLayout::defineMethods(objc::ClassBuilder<UICollectionViewFlowLayout>& b)
{
    b.property("itemSize", &UICollectionViewFlowLayout::itemSize, &UICollectionViewFlowLayout::setItemSize);
    b.property("minimumLineSpacing", &UICollectionViewFlowLayout::minimumLineSpacing, &UICollectionViewFlowLayout::setMinimumLineSpacing);
    b.property("minimumInteritemSpacing", &UICollectionViewFlowLayout::minimumInteritemSpacing,
        &UICollectionViewFlowLayout::setMinimumInteritemSpacing);
    b.property("sectionInset", &UICollectionViewFlowLayout::sectionInset, &UICollectionViewFlowLayout::setSectionInset);
    b.property("scrollDirection", &UICollectionViewFlowLayout::scrollDirection, &UICollectionViewFlowLayout::setScrollDirection);
}

namespace {

// How many items of `extent` with `spacing` between them fit in `room`, at least one. A tiny
// tolerance, so that items that fit exactly in fractional points still fit.
NSInteger itemsThatFit(CGFloat room, CGFloat extent, CGFloat spacing)
{
    // A step of zero or less would divide by zero or go negative, so one item per line is
    // answered.
    if (extent + spacing <= 0)
        return 1;
    // Room gets one spacing added, since n items have n - 1 gaps. Example: room 290, extent 90,
    // spacing 10 gives 300 / 100 = 3, and 3 × 90 + 2 × 10 = 290 fits exactly. Room 288 gives 2.
    return std::max<NSInteger>(static_cast<NSInteger>(std::floor((room + spacing + 1e-6) / (extent + spacing))), 1);
}

}

UICollectionViewFlowLayout::Placement UICollectionViewFlowLayout::place(std::vector<NSInteger> const& itemsPerSection, CGFloat width, CGFloat height) const
{
    Placement result;
    if (m_scrollDirection == UICollectionViewScrollDirectionHorizontal) {
        CGFloat x = 0;
        CGFloat const w = std::max<CGFloat>(m_itemSize.width, 0);
        CGFloat const h = std::max<CGFloat>(m_itemSize.height, 0);
        for (NSInteger count : itemsPerSection) {
            std::vector<CGRect> frames;
            x += m_sectionInset.left;
            CGFloat const room = height - m_sectionInset.top - m_sectionInset.bottom;
            NSInteger const perColumn = itemsThatFit(room, h, m_interitemSpacing);
            for (NSInteger i = 0; i < count; ++i)
                frames.push_back({ { x + (i / perColumn) * (w + m_lineSpacing), m_sectionInset.top + (i % perColumn) * (h + m_interitemSpacing) }, { w, h } });
            NSInteger const columns = (count + perColumn - 1) / perColumn;
            if (columns > 0)
                x += columns * w + (columns - 1) * m_lineSpacing;
            x += m_sectionInset.right;
            result.frames.push_back(std::move(frames));
        }
        result.contentWidth = x;
        result.contentHeight = height;
        return result;
    }
    CGFloat y = 0;
    CGFloat const w = std::max<CGFloat>(m_itemSize.width, 0);
    CGFloat const h = std::max<CGFloat>(m_itemSize.height, 0);
    for (NSInteger count : itemsPerSection) {
        std::vector<CGRect> frames;
        y += m_sectionInset.top;
        CGFloat const room = width - m_sectionInset.left - m_sectionInset.right;
        NSInteger const perRow = itemsThatFit(room, w, m_interitemSpacing);
        // Spreads the leftover room between the columns, so a row reaches both insets. Example:
        // room 288, width 90, spacing 10 gives 2 per row and a gap of max(10, 108) = 108, so the
        // second item ends at 288.
        CGFloat const gap = perRow > 1 ? std::max(m_interitemSpacing, (room - perRow * w) / (perRow - 1)) : 0;
        for (NSInteger i = 0; i < count; ++i) {
            NSInteger const row = i / perRow;
            NSInteger const column = i % perRow;
            frames.push_back({ { m_sectionInset.left + column * (w + gap), y + row * (h + m_lineSpacing) }, { w, h } });
        }
        // Rounded up; an empty section adds no rows but still adds both of its insets.
        NSInteger const rows = (count + perRow - 1) / perRow;
        if (rows > 0)
            y += rows * h + (rows - 1) * m_lineSpacing;
        y += m_sectionInset.bottom;
        result.frames.push_back(std::move(frames));
    }
    result.contentHeight = y;
    return result;
}

}
