// Scrolling a grid and a list of 10,000 items from top to bottom, a layout pass per step: the
// reuse pool makes a screenful of cells and hands them back, so the "cellsMade" counter stays
// near a screenful however many items go by.

#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_collection_view.h"
#include "platform/uikit/ui_table_view.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace uikit;

constexpr NSInteger kItems = 10000;

class ScrolledSource : public NSObject {
    OBJC_CLASS(ScrolledSource, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ScrolledSource>& b)
    {
        b.method("tableView:numberOfRowsInSection:", &ScrolledSource::rows);
        b.method("tableView:cellForRowAtIndexPath:", &ScrolledSource::row);
        b.method("collectionView:numberOfItemsInSection:", &ScrolledSource::items);
        b.method("collectionView:cellForItemAtIndexPath:", &ScrolledSource::item);
    }
    NSInteger rows(Ref<UITableView>, NSInteger) { return kItems; }
    Ref<UITableViewCell> row(Ref<UITableView> table, Ref<NSIndexPath> path)
    {
        ++asked;
        return table->dequeueReusableCellWithIdentifierForIndexPath("Row", path);
    }
    NSInteger items(Ref<UICollectionView>, NSInteger) { return kItems; }
    Ref<UICollectionViewCell> item(Ref<UICollectionView> collection, Ref<NSIndexPath> path)
    {
        ++asked;
        return collection->dequeueReusableCellWithReuseIdentifier("Item", path);
    }
    long asked { 0 };
};

OBJC_DEFINE_CLASS(ScrolledSource)

// Steps of 150 points from the top to the end, each followed by the layout pass a frame runs.
// The classes registered and a main loop set for the bench's lifetime, as a launched app has them.
struct ListWorld {
    ListWorld()
    {
        registerUIKitClasses();
        registerDrawingClasses();
        dispatch::MainLoop::setMain(&loop);
    }
    ~ListWorld() { dispatch::MainLoop::setMain(nullptr); }
    dispatch::MainLoop loop { std::make_shared<dispatch::RealClock>() };
};

template<typename List>
void scrollThrough(List& list)
{
    list.setContentOffset({ 0, 0 });
    list.layoutIfNeeded();
    CGFloat const end = list.maximumContentOffset().y;
    for (CGFloat y = 0; y <= end; y += 150) {
        list.setContentOffset({ 0, y });
        list.layoutIfNeeded();
    }
}

void BM_GridOfTenThousandItems(benchmark::State& state)
{
    ListWorld world;
    auto source = objc::make<ScrolledSource>();
    auto layout = objc::make<UICollectionViewFlowLayout>();
    layout->setItemSize({ 87.5, 87.5 });
    layout->setMinimumInteritemSpacing(5);
    layout->setMinimumLineSpacing(5);
    layout->setSectionInset({ 5, 5, 5, 5 });
    auto collection = objc::make<UICollectionView>(CGRect { { 0, 0 }, { 375, 600 } }, layout);
    collection->registerClassForCellWithReuseIdentifier(UICollectionViewCell::staticClass(), "Item");
    collection->setDataSource(source);
    for (auto _ : state)
        scrollThrough(*collection);
    state.counters["cellsMade"] = static_cast<double>(collection->cellsMade());
    state.counters["cellsAsked"] = benchmark::Counter(static_cast<double>(source->asked), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_TableOfTenThousandRows(benchmark::State& state)
{
    ListWorld world;
    auto source = objc::make<ScrolledSource>();
    auto table = objc::make<UITableView>(CGRect { { 0, 0 }, { 375, 600 } }, UITableViewStylePlain);
    table->registerClassForCellReuseIdentifier(UITableViewCell::staticClass(), "Row");
    table->setRowHeight(70);
    table->setDataSource(source);
    for (auto _ : state)
        scrollThrough(*table);
    state.counters["cellsMade"] = static_cast<double>(table->cellsMade());
    state.counters["cellsAsked"] = benchmark::Counter(static_cast<double>(source->asked), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kItems);
}

}

BENCHMARK(BM_GridOfTenThousandItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableOfTenThousandRows)->Unit(benchmark::kMillisecond);
