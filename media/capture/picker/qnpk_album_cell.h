#pragma once

// A row of the album list and of the grid's album drop-down: the album's cover (50 points,
// filled and cut to its square), its name in light grey-white followed by its count in light
// grey, and a hairline under it, on the picker's dark grey. The count of selected items has a
// button of its own, hidden: the rows show no count of it, but the drop-down colours it.
//
// Threading: main thread only.

#include "media/capture/common/qnpk_album_model.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_table_view_cell.h"

#include <functional>

namespace media {

inline constexpr char kAlbumCellIdentifier[] = "PKAlbumCell";

class QNPKAlbumCell : public uikit::UITableViewCell {
    OBJC_CLASS(QNPKAlbumCell, uikit::UITableViewCell)
public:
    static void defineMethods(objc::ClassBuilder<QNPKAlbumCell>&);
    using ViewsBlock = std::function<void(Ref<QNPKAlbumCell>, Ref<uikit::UIImageView> posterImageView, Ref<uikit::UILabel> titleLabel)>;

    QNPKAlbumCell() = default;
    Ref<uikit::UITableViewCell> initWithStyleReuseIdentifier(uikit::NSInteger style, std::string reuseIdentifier) override;

    Ref<QNPKAlbumModel> model() const { return m_model; }
    void setModel(Ref<QNPKAlbumModel> model);
    ViewsBlock albumCellDidSetModelBlock;
    ViewsBlock albumCellDidLayoutSubviewsBlock;

    // Made on first use, in the content view.
    Ref<uikit::UIImageView> posterImageView();
    Ref<uikit::UILabel> titleLabel();
    Ref<uikit::UIView> bottomView();
    Ref<uikit::UIButton> selectedCountButton();

    void layoutSubviews() override;

private:
    Ref<QNPKAlbumModel> m_model;
    Weak<uikit::UIImageView> m_posterImageView;
    Weak<uikit::UILabel> m_titleLabel;
    Weak<uikit::UIView> m_bottomView;
    Weak<uikit::UIButton> m_selectedCountButton;
    // The cover asked for last, so that an earlier album's late cover is not shown.
    std::int32_t m_coverRequest { 0 };
};

}
