// chooseFile: through the document picker stand-in.

#include "tests/bridge/file/file_plugin_fixture.h"

#include "platform/uikit/ui_document_picker_view_controller.h"
#include "platform/foundation/ns_url.h"
#include "runtime/device/jt_device_os_info.h"

namespace filetest {

using uikit::UIDocumentPickerViewController;
namespace {

// Adds helpers that open the picker, fetch the picker last made, read the answers for a callback
// id, and write files to be picked.
class ChooseFileTest : public FilePluginFixture {
protected:
    // Opens the picker and answers the callback id the answers go to.
    std::string choose(Value options)
    {
        // A fresh id for each call lets a test that calls choose several times tell their answers
        // apart.
        auto callbackId = nextCallbackId();
        // Unlike call, this only sends the message; the answer is read later through answerTo or
        // answers.
        auto sent = app.exec(*app.mainFrame(), "file", "chooseFile", Value::array({ callbackId, std::move(options) }));
        EXPECT_TRUE(sent);
        return callbackId;
    }
    Ref<UIDocumentPickerViewController> picker() const
    {
        // lastMade may be empty, as the refusal test relies on; the expectation flags a picker
        // that was never made.
        auto picker = UIDocumentPickerViewController::lastMade();
        EXPECT_TRUE(picker);
        return picker;
    }
    // pickDocuments takes URLs, so paths are turned into file URLs first.
    static Ref<foundation::NSURL> url(Path const& path) { return foundation::NSURL::fileURLWithPath(path.string()); }
    std::vector<Result> answers(std::string const& callbackId)
    {
        // Gives every result recorded so far for this frame and callback id, which may be none
        // yet.
        return app.recorder().resultsFor(app.mainFrame()->frameID(), callbackId);
    }
    Path picked(std::string const& name, std::string const& contents)
    {
        // Picked files sit outside the roots, so any answer inside a root proves they were copied
        // there.
        auto path = outside() / "picked" / name;
        writeFile(path, contents);
        return path;
    }
};

TEST_F(ChooseFileTest, ThePickerOffersImportOfTheDocumentTypes)
{
    choose(Value::dictionary({ { "multiple", true } }));
    auto shown = picker();
    EXPECT_EQ(shown->documentPickerMode(), uikit::UIDocumentPickerModeImport);
    EXPECT_TRUE(shown->allowsMultipleSelection());
    // The picker offers 12 document types, starting with "public.content" and ending with the
    // PowerPoint type.
    ASSERT_EQ(shown->documentTypes().size(), 12u);
    EXPECT_EQ(shown->documentTypes().front(), "public.content");
    EXPECT_EQ(shown->documentTypes().back(), "com.microsoft.powerpoint.ppt");

    // Without options, multiple selection is off.
    choose(Value());
    EXPECT_FALSE(picker()->allowsMultipleSelection());
}

TEST_F(ChooseFileTest, CancellingAnswersCancel)
{
    auto callbackId = choose(Value());
    // cancel stands for the user dismissing the picker.
    picker()->cancel();
    auto result = answerTo(callbackId);
    EXPECT_EQ(errorCode(result), 3);
    EXPECT_EQ(result.message()["message"].asString(), "Cancel");
}

TEST_F(ChooseFileTest, WithoutDocumentSupportTheCallIsNotAuthorized)
{
    // With the system version set to major 10, chooseFile answers code 2, "Not authorized".
    JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(10));
    auto callbackId = choose(Value());
    auto result = answerTo(callbackId);
    EXPECT_EQ(errorCode(result), 2);
    EXPECT_EQ(result.message()["message"].asString(), "Not authorized");
}

TEST_F(ChooseFileTest, PickedDocumentsAreCopiedIntoDownloadsAndListedOnce)
{
    auto callbackId = choose(Value::dictionary({ { "multiple", true } }));
    // Two documents, one with a space in its name; the answer lists their copies in downloads in
    // the same order, with names unchanged.
    picker()->pickDocuments({ url(picked("report.pdf", "pdf bytes")), url(picked("notes one.txt", "notes")) });
    auto result = answerTo(callbackId);
    ASSERT_EQ(result.status(), 1) << result.json;
    auto const& files = result.message()["files"];
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].asString(), (downloads() / "report.pdf").string());
    EXPECT_EQ(files[1].asString(), (downloads() / "notes one.txt").string());
    // The copies hold the picked bytes, not just the names.
    EXPECT_EQ(readFile(files[0].asString()), "pdf bytes");
    EXPECT_EQ(readFile(files[1].asString()), "notes");
}

TEST_F(ChooseFileTest, TheSaveNameChoosesWhereDocumentsGo)
{
    // A filename ending in a slash names a folder under a root; picked documents land in it under
    // their own names.
    auto callbackId = choose(Value::dictionary({ { "filename", "_doc/imports/" } }));
    picker()->pickDocuments({ url(picked("a.txt", "a")) });
    auto result = answerTo(callbackId);
    ASSERT_EQ(result.status(), 1) << result.json;
    EXPECT_EQ(result.message()["files"][0].asString(), (doc() / "imports" / "a.txt").string());

    // A save name outside the roots places nothing.
    auto escaping = choose(Value::dictionary({ { "filename", "_doc/../../../../Outside/" } }));
    picker()->pickDocuments({ url(picked("b.txt", "b")) });
    // Code 10 is the execution error the pick answers when the save name leaves the roots.
    EXPECT_EQ(errorCode(answerTo(escaping)), 10);
}

TEST_F(ChooseFileTest, ASaveNameThePageMayNotWriteIsRefusedBeforeThePickerAndNotKept)
{
    // A file, the www root itself and a subfolder of it are each refused with code 6 before any
    // picker is made.
    for (std::string name : { "_www/imported.txt", "_www/", "_www/sub/" }) {
        auto refused = choose(Value::dictionary({ { "filename", name } }));
        auto result = answerTo(refused);
        EXPECT_EQ(errorCode(result), 6) << name;
        EXPECT_EQ(result.message()["message"].asString(), "No modification allowed") << name;
        // An empty lastMade shows no picker was created for the refused call.
        EXPECT_FALSE(UIDocumentPickerViewController::lastMade()) << name;
    }

    // The next call without a save name imports into downloads as usual.
    auto callbackId = choose(Value());
    picker()->pickDocuments({ url(picked("c.txt", "c")) });
    auto result = answerTo(callbackId);
    ASSERT_EQ(result.status(), 1) << result.json;
    EXPECT_EQ(result.message()["files"][0].asString(), (downloads() / "c.txt").string());
    // The refused save name left no file in www either.
    EXPECT_FALSE(std::filesystem::exists(www() / "imported.txt"));
}

TEST_F(ChooseFileTest, PickedNamesCannotLeaveTheirFolder)
{
    // The URL's last part decodes to a name that climbs out of the downloads folder.
    writeFile(outside() / "evil.txt", "evil");
    std::filesystem::create_directories(outside() / "picked");
    // The percent-encoded slash sits in the URL's last component, so the decoded file name holds a
    // slash.
    auto tricky = foundation::NSURL::URLWithString("file://" + (outside() / "picked").string() + "/..%2Fevil.txt");
    ASSERT_TRUE(tricky);
    auto callbackId = choose(Value());
    picker()->pickDocuments({ tricky });
    auto result = answerTo(callbackId);
    ASSERT_EQ(result.status(), 1) << result.json;
    // The slash becomes an underscore, so the copy lands inside downloads as ".._evil.txt".
    EXPECT_EQ(result.message()["files"][0].asString(), (downloads() / ".._evil.txt").string());
    EXPECT_EQ(readFile(downloads() / ".._evil.txt"), "evil");
    // Nothing was placed in the folder above downloads.
    EXPECT_FALSE(std::filesystem::exists(downloads().parent_path() / "evil.txt"));
}

TEST_F(ChooseFileTest, DocumentsWithTheSameNameKeepBoth)
{
    auto callbackId = choose(Value::dictionary({ { "multiple", true } }));
    auto first = outside() / "one" / "same.txt";
    auto second = outside() / "two" / "same.txt";
    writeFile(first, "first");
    writeFile(second, "second");
    picker()->pickDocuments({ url(first), url(second) });
    auto result = answerTo(callbackId);
    ASSERT_EQ(result.status(), 1) << result.json;
    auto const& files = result.message()["files"];
    ASSERT_EQ(files.size(), 2u);
    // The two copies get different paths and both keep their own contents; the exact names are not
    // asserted.
    EXPECT_NE(files[0].asString(), files[1].asString());
    EXPECT_EQ(readFile(files[0].asString()), "first");
    EXPECT_EQ(readFile(files[1].asString()), "second");
}

TEST_F(ChooseFileTest, ADocumentThatCannotBeReadFailsThePick)
{
    auto callbackId = choose(Value::dictionary({ { "multiple", true } }));
    // The second URL names a file that was never written.
    picker()->pickDocuments({ url(picked("ok.txt", "ok")), url(outside() / "picked" / "gone.txt") });
    // Waits for the first answer, then runs until idle so that a second answer would also be
    // recorded; exactly one error must come out of the partial pick.
    runUntil([&] { return !answers(callbackId).empty(); });
    app.runUntilIdle();
    auto results = answers(callbackId);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(errorCode(results[0]), 10);
    EXPECT_EQ(results[0].message()["message"].asString(), "Execution error");

    auto none = choose(Value());
    // An empty pick also answers code 10.
    picker()->pickDocuments({});
    EXPECT_EQ(errorCode(answerTo(none)), 10);
}

}
}
