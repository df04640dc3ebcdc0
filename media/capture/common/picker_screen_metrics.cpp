/*
 * Keeps one process-wide set of picker metrics. configure must run before setColumns, because
 * setColumns reads the width and scale that configure stores.
 */
#include "media/capture/common/picker_screen_metrics.h"

namespace media {

PickerScreenMetrics& PickerScreenMetrics::shared()
{
    static PickerScreenMetrics metrics;
    return metrics;
}

void PickerScreenMetrics::configure(double mainScreenWidth)
{
    m_screenWidth = mainScreenWidth;
    m_thumbnailScale = mainScreenWidth > 700 ? 1.5 : 2.0;
}

// With W 375, S 2 and 4 columns: 2 x ((375 - 12) / 4 - 4) = 173.5.
void PickerScreenMetrics::setColumns(long columns)
{
    // Margins of 4 points between cells and at the edges.
    m_thumbnailSide = m_thumbnailScale * ((m_screenWidth - 8 - 4) / double(columns) - 4);
}

// After a reset, setColumns gives 0 until configure stores a scale again.
void PickerScreenMetrics::reset()
{
    auto& metrics = shared();
    metrics.m_screenWidth = 0;
    metrics.m_thumbnailScale = 0;
    metrics.m_thumbnailSide = 0;
}

}
