/*
 * Tests how every UIImageView answers the image loader. There are three loaded-callback forms,
 * each of which may pass an image, encoded image data or something else. There are also two URL
 * selectors that fetch a poster over HTTP. An image is shown as it is, data is decoded
 * (undecodable data empties the view), and any other answer, including null, leaves the view
 * unchanged. A loopback HTTP server serves the posters so fetches stay local.
 */
#include "media/playback/player_views/h5_video_image_view_loading.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "tests/media/playback/player_views/player_views_fixture.h"
#include "tests/support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <functional>

using namespace uikit;

namespace {

using PosterTest = playerviewstest::PlayerViewsFixture;

// A 2×2 square of opaque red, with bytes 255, 0, 0, 255 per pixel; pixelAt reads those bytes in
// order as 0xFF0000FF.
Ref<UIImage> redSquare()
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 4; ++i)
        pixels.insert(pixels.end(), { 255, 0, 0, 255 });
    return UIImage::imageWithRGBA(2, 2, pixels);
}

// Each form in which the loader may answer.
using Answer = std::function<void(Ref<UIImageView> const&, Ref<NSObject> const&)>;

struct Form {
    char const* name;
    Answer answer;
};

// noInfo is a null dictionary captured by value. Each lambda sends its selector with fixed extras
// (an empty path, type 1), so the forms differ only in their signature.
std::vector<Form> forms()
{
    Ref<foundation::NSDictionary> noInfo;
    return {
        { "imageLoaded:userInfo:", [=](auto const& view, auto const& image) { objc::send(view, "imageLoaded:userInfo:", image, noInfo); } },
        { "imageLoaded:type:userInfo:",
            [=](auto const& view, auto const& image) { objc::send(view, "imageLoaded:type:userInfo:", image, 1L, noInfo); } },
        { "imageLoaded:imagePath:type:userInfo:", [=](auto const& view, auto const& image) {
             objc::send(view, "imageLoaded:imagePath:type:userInfo:", image, std::string(), 1L, noInfo);
         } },
    };
}

TEST_F(PosterTest, AnImageOrImageDataBecomesThePoster)
{
    for (auto const& form : forms()) {
        SCOPED_TRACE(form.name);
        auto direct = objc::make<UIImageView>();
        auto image = redSquare();
        form.answer(direct, image);
        EXPECT_EQ(direct->image(), image);

        auto decoded = objc::make<UIImageView>();
        // PNG data is passed instead of the image, so the view must decode it; a pixel is compared
        // because decoding yields a new image object.
        form.answer(decoded, image->pngData());
        ASSERT_TRUE(decoded->image());
        EXPECT_EQ(decoded->image()->pixelAt(1, 1), 0xFF0000FFu);
    }
}

TEST_F(PosterTest, AnyOtherAnswerLeavesTheViewAsItWas)
{
    for (auto const& form : forms()) {
        SCOPED_TRACE(form.name);
        auto view = objc::make<UIImageView>();
        auto shown = redSquare();
        view->setImage(shown);
        // Neither a string nor a null answer replaces the image already shown.
        form.answer(view, foundation::NSString::create("not an image"));
        EXPECT_EQ(view->image(), shown);
        form.answer(view, nullptr);
        EXPECT_EQ(view->image(), shown);
    }
}

TEST_F(PosterTest, DataThatIsNoImageEmptiesTheView)
{
    for (auto const& form : forms()) {
        SCOPED_TRACE(form.name);
        auto view = objc::make<UIImageView>();
        view->setImage(redSquare());
        // Three bytes do not decode as an image, and unlike a non-data answer this clears the
        // view.
        form.answer(view, foundation::NSData::create(foundation::NSData::Bytes { 1, 2, 3 }));
        EXPECT_EQ(view->image(), nullptr);
    }
}

TEST_F(PosterTest, TheEngineLoaderFetchesThePoster)
{
    testsupport::LoopbackHttpServer server({ { "/poster.png", redSquare()->pngData()->bytes() } });
    // The script player's views and the page component's ask by their own names.
    for (char const* selector : { "h5Video_setImageUrl:", "wxh5Video_setImageUrl:" }) {
        SCOPED_TRACE(selector);
        auto view = objc::make<UIImageView>();
        objc::send(view, selector, server.url("/poster.png"));
        // Fetching is asynchronous, so the loop is run until the image appears.
        ASSERT_TRUE(runUntil([&] { return view->image() != nullptr; }));
        EXPECT_EQ(view->image()->pixelAt(0, 0), 0xFF0000FFu);
    }
}

TEST_F(PosterTest, APosterThatFailsToLoadChangesNothing)
{
    testsupport::LoopbackHttpServer server({});
    auto view = objc::make<UIImageView>();
    auto shown = redSquare();
    view->setImage(shown);
    objc::send(view, "h5Video_setImageUrl:", server.url("/missing.png"));
    // Drains the global queues and then the loop, so the failed fetch has fully finished before
    // the checks.
    dispatch::drainGlobalQueues();
    loop.runUntilIdle();
    // The path log proves the request was made, so the unchanged image is not just a fetch that
    // never happened.
    EXPECT_EQ(server.requestedPaths(), (std::vector<std::string> { "/missing.png" }));
    EXPECT_EQ(view->image(), shown);
}

TEST_F(PosterTest, EveryImageViewAnswersTheLoader)
{
    auto view = objc::make<UIImageView>();
    // Checked on a plain UIImageView, so all five selectors answer on the base class itself, not
    // on a subclass.
    EXPECT_TRUE(view->respondsToSelector("h5Video_setImageUrl:"));
    EXPECT_TRUE(view->respondsToSelector("wxh5Video_setImageUrl:"));
    EXPECT_TRUE(view->respondsToSelector("imageLoaded:userInfo:"));
    EXPECT_TRUE(view->respondsToSelector("imageLoaded:type:userInfo:"));
    EXPECT_TRUE(view->respondsToSelector("imageLoaded:imagePath:type:userInfo:"));
}

}
