#pragma once

// The picker's module-wide metrics: the screen width W (points), the thumbnail scale S and the
// grid thumbnail's side T (pixels). The picker screens write them on the main thread while
// image requests of the gallery's background work read them, so each is atomic.

#include <atomic>

namespace media {

class PickerScreenMetrics {
public:
    static PickerScreenMetrics& shared();

    double screenWidth() const { return m_screenWidth; }
    double thumbnailScale() const { return m_thumbnailScale; }
    double thumbnailSide() const { return m_thumbnailSide; }

    // W from the main screen, and S from it: 1.5 above 700 points, else 2.
    void configure(double mainScreenWidth);
    void setScreenWidth(double width) { m_screenWidth = width; }
    // T for the columns: S x ((W - 12) / columns - 4).
    void setColumns(long columns);

    static void reset();

private:
    std::atomic<double> m_screenWidth { 0 };
    std::atomic<double> m_thumbnailScale { 0 };
    std::atomic<double> m_thumbnailSide { 0 };
};

}
