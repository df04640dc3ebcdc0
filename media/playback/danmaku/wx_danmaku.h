#pragma once

// The page component's own comment manager, model and cell, under their own class names: they
// behave as H5DanmakuManager, DemoDanmakuModel and DemoDanmakuCell, the manager making
// WXDemoDanmakuModel comments shown in WXDemoDanmakuCell cells.
//
// Threading: main thread only.

#include "media/playback/danmaku/demo_danmaku_cell.h"
#include "media/playback/danmaku/demo_danmaku_model.h"
#include "media/playback/danmaku/h5_danmaku_manager.h"

class WXDemoDanmakuModel : public DemoDanmakuModel {
    OBJC_CLASS(WXDemoDanmakuModel, DemoDanmakuModel)
public:
    WXDemoDanmakuModel() = default;
    explicit WXDemoDanmakuModel(uikit::NSInteger type) : DemoDanmakuModel(type) { }
};

class WXDemoDanmakuCell : public DemoDanmakuCell {
    OBJC_CLASS(WXDemoDanmakuCell, DemoDanmakuCell)
public:
    WXDemoDanmakuCell() = default;
};

class WXH5DanmakuManager : public H5DanmakuManager {
    OBJC_CLASS(WXH5DanmakuManager, H5DanmakuManager)
public:
    WXH5DanmakuManager() = default;

protected:
    objc::Class* cellClass() const override;
    Ref<DemoDanmakuModel> makeModel() const override;
};
