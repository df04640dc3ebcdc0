#pragma once

// The options of one gallery pick, read from the script's options dictionary; the image
// picker reads its texts, switches, video compression and save path from it. Construction
// leaves the pick's defaults (images only, single, editable, resized crops at quality 80,
// the user choosing compressed or original); optionWithJSON parses a dictionary over them
// and leaves them all for any other value.
//
// A plain record: made and read on one thread at a time.

#include "media/capture/common/tg_base_option.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a pick offers.
enum class TGGalleryFilter : std::int64_t {
    all = 0,
    images = 1,
    videos = 2,
};

class TGGalleryOption : public TGBaseOption {
    OBJC_CLASS(TGGalleryOption, TGBaseOption)
public:
    static constexpr std::int64_t kDefaultMaximum = 9;
    static constexpr std::int32_t kDefaultCropQuality = 80;

    TGGalleryOption();

    // "optionWithJSON:withStaffRect:": a new record parsed from the options value.
    static Ref<TGGalleryOption> optionWithJSON(foundation::Value const& options, CGRect staffRect);

    // Only a dictionary is read: the base keys, then permissionAlert, confirmText, crop
    // (width, height, quality, resize, saveToAlbum), editable, videoCompress, animation,
    // multiple (a true number only), sizeType, the save folder of a multiple pick, maximum
    // (9 unless a number, unbounded), selected (its strings) and filter.
    void parse(foundation::Value const& options, CGRect staffRect) override;

    TGGalleryFilter filters() const { return m_filters; }
    void setFilters(TGGalleryFilter filters) { m_filters = filters; }
    bool multiple() const { return m_multiple; }
    void setMultiple(bool multiple) { m_multiple = multiple; }
    std::int64_t maximum() const { return m_maximum; }
    void setMaximum(std::int64_t maximum) { m_maximum = maximum; }
    std::optional<std::string> const& onmaxedCBId() const { return m_onmaxedCBId; }
    void setOnmaxedCBId(std::optional<std::string> id) { m_onmaxedCBId = std::move(id); }
    std::optional<std::vector<std::string>> const& selected() const { return m_selected; }
    void setSelected(std::optional<std::vector<std::string>> paths) { m_selected = std::move(paths); }
    bool permissionAlert() const { return m_permissionAlert; }
    void setPermissionAlert(bool alert) { m_permissionAlert = alert; }
    std::optional<std::string> const& confirmText() const { return m_confirmText; }
    void setConfirmText(std::optional<std::string> text) { m_confirmText = std::move(text); }
    bool editable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

private:
    void parseCrop(foundation::Value const& crop);

    TGGalleryFilter m_filters { TGGalleryFilter::images };
    bool m_multiple { false };
    std::int64_t m_maximum { 0 };
    std::optional<std::string> m_onmaxedCBId;
    std::optional<std::vector<std::string>> m_selected;
    bool m_permissionAlert { false };
    std::optional<std::string> m_confirmText;
    bool m_editable { true };
};
