/*
 * Tests the process-wide store of preview views that the rooms module and the local and remote
 * view components share. `place` creates a component on the fixture's page instance, and `store`
 * reaches the one shared store. The table test runs every case against a clean page. After each
 * case it destroys the instance, resets the store and builds a new instance, so a view left by one
 * case never reaches the next. The other two tests reach the store's fields by message name and
 * check that concurrent callers get one instance.
 */
#include "rooms_fixture.h"

#include "rooms/views/trtc_cloud_kavo_app_view_store.h"
#include "rooms/views/tx_remote_view_component.h"
#include "platform/objc/send.h"

#include <functional>

namespace {

using foundation::Value;

class ViewStore : public roomstest::RoomsFixture {
public:
    using RoomsFixture::instance;

    Ref<TRTCCloudKavoAppViewStore> store() const { return TRTCCloudKavoAppViewStore::sharedInstance(); }

    // Builds the component from its ref, type and attributes alone. On failure it records the
    // creation error's message as a test failure and answers null.
    Ref<WXComponent> place(std::string const& ref, std::string const& type, Value attributes = {})
    {
        auto made = instance->createComponent({ ref, type, {}, std::move(attributes), {}, {} });
        EXPECT_TRUE(made) << (made ? "" : made.error().message);
        return made ? *made : nullptr;
    }
};

// Each order of module-side use (the store, as the rooms module uses it) and component-side use.
TEST_F(ViewStore, SharesViewsBetweenModuleAndComponentsInEveryOrder)
{
    struct Case {
        char const* name;
        std::function<void(ViewStore&)> run;
    };
    // Each case runs against a fresh instance and an empty store, whatever the previous case left.
    Case const cases[] = {
        { "a remote component with a viewId and a userId keys its view by the viewId",
            [](ViewStore& t) {
                // When both keys are present, the viewId wins. The view is stored under "A" only,
                // never under the userId "U".
                auto c = t.place("r", "tx-remote-view", Value::dictionary({ { "viewId", "A" }, { "userId", "U" } }));
                EXPECT_EQ(ref_cast<TXRemoteViewComponent>(c)->channel(), "A");
                EXPECT_EQ(t.store()->previewViewForKey("A"), c->view());
                EXPECT_FALSE(t.store()->previewViewForKey("U"));
            } },
        { "an empty viewId falls back to the userId",
            [](ViewStore& t) {
                // An empty-string viewId counts as absent, so the channel and the store key become
                // the userId.
                auto c = t.place("r", "tx-remote-view", Value::dictionary({ { "viewId", "" }, { "userId", "U" } }));
                EXPECT_EQ(ref_cast<TXRemoteViewComponent>(c)->channel(), "U");
                EXPECT_EQ(t.store()->previewViewForKey("U"), c->view());
            } },
        { "neither key gives no channel and stores nothing",
            [](ViewStore& t) {
                // A numeric viewId is not read as a key and an empty userId is ignored. The
                // component still makes its own view, but nothing enters the store.
                auto c = t.place("r", "tx-remote-view", Value::dictionary({ { "viewId", 5 }, { "userId", "" } }));
                EXPECT_FALSE(ref_cast<TXRemoteViewComponent>(c)->channel());
                EXPECT_TRUE(c->view());
                EXPECT_TRUE(t.store()->previewViewDict()->count() == 0);
            } },
        { "a view stored under U before any component is the one a later U component shows",
            [](ViewStore& t) {
                // A view stored first is adopted by the later component rather than replaced, so
                // the store still holds the same object afterwards.
                auto early = objc::make<uikit::UIView>();
                t.store()->setPreviewView("U", early);
                auto c = t.place("r", "tx-remote-view", Value::dictionary({ { "userId", "U" } }));
                EXPECT_EQ(c->view(), early);
                EXPECT_EQ(t.store()->previewViewForKey("U"), early);
            } },
        { "element.remove() removes the remote entry",
            [](ViewStore& t) {
                t.place("r", "tx-remote-view", Value::dictionary({ { "userId", "U" } }));
                ASSERT_TRUE(t.store()->previewViewForKey("U"));
                // Removing the element by its ref "r" unloads the component, and that drops its
                // keyed entry.
                ASSERT_TRUE(t.instance->removeElement("r"));
                EXPECT_FALSE(t.store()->previewViewForKey("U"));
            } },
        { "a local component loading first stores its view; unloading clears it",
            [](ViewStore& t) {
                // The local view takes no key. It fills the store's single local slot, which
                // removing the element empties.
                auto c = t.place("l", "tx-local-view");
                EXPECT_EQ(t.store()->localPreviewView(), c->view());
                ASSERT_TRUE(t.instance->removeElement("l"));
                EXPECT_FALSE(t.store()->localPreviewView());
            } },
        { "a local component loading second takes the stored view",
            [](ViewStore& t) {
                auto early = objc::make<uikit::UIView>();
                t.store()->setLocalPreviewView(early);
                auto c = t.place("l", "tx-local-view");
                EXPECT_EQ(c->view(), early);
                EXPECT_EQ(t.store()->localPreviewView(), early);
            } },
        { "the page going unloads every view and clears the store",
            [](ViewStore& t) {
                t.place("l", "tx-local-view");
                t.place("r", "tx-remote-view", Value::dictionary({ { "userId", "U" } }));
                // Destroying the page must unload the local and the remote component together,
                // leaving both the slot and the dictionary empty.
                t.instance->destroyInstance();
                EXPECT_FALSE(t.store()->localPreviewView());
                EXPECT_TRUE(t.store()->previewViewDict()->count() == 0);
            } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(*this);
        // Destroy comes before reset so components unload while the store still exists. A new
        // instance then replaces the one the fixture made.
        instance->destroyInstance();
        TRTCCloudKavoAppViewStore::resetViewStore();
        instance = QNKavoInstance::create("page-1", roomstest::roomsRegistry(), channel);
    }
}

TEST_F(ViewStore, BothFieldsAreReachedByNameAsTheirAccessors)
{
    auto const local = objc::make<uikit::UIView>();
    auto const a = objc::make<uikit::UIView>();
    auto const b = objc::make<uikit::UIView>();
    // Each field is reached by its selector name through `objc::send`, not through the C++
    // accessors.
    objc::send(store(), "setLocalPreviewView:", local);
    store()->setPreviewView("A", a);
    store()->setPreviewView("B", b);
    EXPECT_EQ(objc::send<Ref<uikit::UIView>>(store(), "localPreviewView"), local);
    auto const views = objc::send<Ref<foundation::NSDictionary>>(store(), "previewViewDict");
    ASSERT_TRUE(views);
    EXPECT_EQ(views->count(), 2u);
    EXPECT_EQ(views->objectForKey("A"), a);
    EXPECT_EQ(views->objectForKey("B"), b);

    // Set, the dictionary replaces every entry; what holds no view is no entry.
    objc::send(store(), "setPreviewViewDict:",
        foundation::NSDictionary::create({ { "B", a }, { "C", foundation::NSDictionary::create() } }));
    // "A" is absent from the new dictionary, so setting that dictionary removed it.
    EXPECT_FALSE(store()->previewViewForKey("A"));
    EXPECT_EQ(store()->previewViewForKey("B"), a);
    // "C" held a dictionary rather than a view, so it was dropped instead of stored.
    EXPECT_FALSE(store()->previewViewForKey("C"));
    // A null dictionary empties the store. The getter still answers an empty dictionary, not null.
    objc::send(store(), "setPreviewViewDict:", Ref<foundation::NSDictionary>());
    EXPECT_EQ(store()->previewViewDict()->count(), 0u);
}

TEST_F(ViewStore, IsOneInstanceForEveryThread)
{
    // Four threads race on the first `sharedInstance` call. Each result must equal the instance
    // the main thread gets afterwards.
    Ref<TRTCCloudKavoAppViewStore> seen[4];
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = TRTCCloudKavoAppViewStore::sharedInstance(); });
    for (auto& thread : threads)
        thread.join();
    for (auto const& store : seen)
        EXPECT_EQ(store, TRTCCloudKavoAppViewStore::sharedInstance());
}

}
