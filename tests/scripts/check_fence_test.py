#!/usr/bin/env python3
"""scripts/check-fence on a tiny tree it writes: the clean tree passes, each broken copy fails."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-fence")

CLEAN = {
    "platform/foundation/value.h": "#pragma once\nnamespace foundation { struct Value {}; }\n",
    "platform/uikit/ui_view.h": '#pragma once\n#include "platform/foundation/value.h"\nclass UIView {};\n',
    "runtime/plugin/tg_plugin.h": '#pragma once\n#include "platform/uikit/ui_view.h"\nclass TGPlugin : public NSObject {\n};\n',
    "media/capture/demo/tg_demo.h": (
        "#pragma once\n"
        '#include "runtime/plugin/tg_plugin.h"\n'
        "class TGDemo : public TGPlugin {\n"
        "    OBJC_CLASS(TGDemo, TGPlugin)\n"
        "public:\n"
        "    void start(Ref<TGMethod> method);\n"
        "};\n"
    ),
    "media/capture/demo/tg_demo.cpp": (
        '#include "media/capture/demo/tg_demo.h"\n'
        "\n"
        "void TGDemo::start(Ref<TGMethod> method)\n"
        "{\n"
        "    runtime::CallArguments args(*method);\n"
        "    // Not TMBCore::runInMainThread: the door holds the plugin weakly.\n"
        "    runtime::runLater(this, [](TGDemo& self) { self.log(\"dispatch::mainQueue()\"); });\n"
        "}\n"
    ),
    "media/capture/demo/demo_view.h": (
        "#pragma once\n"
        "// A view of the demo.\n"
        "//\n"
        "// Threading: main thread only.\n"
        '#include "platform/uikit/ui_view.h"\n'
        "class DemoView : public UIView {\n"
        "    OBJC_CLASS(DemoView, UIView)\n"
        "public:\n"
        "    static void defineMethods(objc::ClassBuilder<DemoView>&);\n"
        "    DemoView();\n"
        "    void show(int times);\n"
        "    void layoutSubviews() override;\n"
        "    // From any thread.\n"
        "    bool shown() const;\n"
        "    int inlined() const { return 1; }\n"
        "    static int sizeFor(int width);\n"
        "private:\n"
        "    void hide();\n"
        "};\n"
    ),
    "media/capture/demo/demo_view.cpp": (
        '#include "media/capture/demo/demo_view.h"\n'
        "\n"
        "void DemoView::defineMethods(objc::ClassBuilder<DemoView>&) { }\n"
        "\n"
        "DemoView::DemoView() { }\n"
        "\n"
        "void DemoView::show(int times)\n"
        "{\n"
        "    VX_CHECK_MAIN_THREAD();\n"
        "    hide();\n"
        "}\n"
        "\n"
        "void DemoView::layoutSubviews() { }\n"
        "\n"
        "bool DemoView::shown() const { return true; }\n"
        "\n"
        "void DemoView::hide() { }\n"
        "\n"
        "int DemoView::sizeFor(int width) { return width; }\n"
    ),
    "media/capture/shared/demo_option.h": '#pragma once\n#include "runtime/plugin/tg_plugin.h"\n',
    "services/other/other.h": '#pragma once\n#include "runtime/plugin/tg_plugin.h"\n',
    "scripts/fence/bends": "# none\n",
    "scripts/fence/pending": "# none\n",
}


def edited(path, old, new):
    def edit(files):
        assert old in files[path], (path, old)
        files[path] = files[path].replace(old, new, 1)
    return edit


def added(path, text):
    def add(files):
        files[path] = files.get(path, "") + text
    return add


class CheckFence(unittest.TestCase):
    def run_check(self, *edits):
        files = dict(CLEAN)
        for edit in edits:
            edit(files)
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stderr

    def assertFails(self, edit, *expected):
        status, errors = self.run_check(edit)
        self.assertEqual(status, 1, errors)
        for text in expected:
            self.assertIn(text, errors)

    def test_clean_tree_passes(self):
        status, errors = self.run_check()
        self.assertEqual((status, errors), (0, ""))

    def test_plugin_files_post_and_read_only_through_the_kit(self):
        body = "    runtime::CallArguments args(*method);\n"
        cases = [
            ("TMBCore::runInMainThread([] { });", "posts through TMBCore::runInMainThread"),
            ("TMBCore::runInBackgroudConcurrent([] { });", "posts through TMBCore's background runner"),
            ("dispatch::mainQueue().async([] { });", "posts through a dispatch queue"),
            ("dispatch::globalQueue().async([] { });", "posts through a dispatch queue"),
            ("dispatch::ConcurrentQueue().async([] { });", "posts through a dispatch queue"),
            ("dispatch::MainLoop::main().postDelayed(1, [] { });", "posts through the main loop"),
            ("auto id = method->getArgumentAtIndex(1);", "reads an argument by position"),
            ("auto n = method->arguments().size();", "reads the arguments array"),
            ("auto id = method->argumentArray()[0];", "reads into the arguments array"),
        ]
        for raw, message in cases:
            with self.subTest(raw):
                self.assertFails(edited("media/capture/demo/tg_demo.cpp", body, body + "    " + raw + "\n"),
                                 "media/capture/demo/tg_demo.cpp:6: kit: TGDemo's file " + message)

    def test_every_file_defining_a_plugins_members_is_a_plugin_file(self):
        more = '#include "media/capture/demo/tg_demo.h"\n\nvoid TGDemo::stop()\n{\n    TMBCore::runInMainThread([] { });\n}\n'
        self.assertFails(added("media/capture/demo/tg_demo_stop.cpp", more), "media/capture/demo/tg_demo_stop.cpp:5: kit:")

    def test_folders_include_only_folders_below_them(self):
        cases = [
            ("platform/foundation/value.h", '#include "runtime/plugin/tg_plugin.h"\n',
             "platform/foundation includes runtime/plugin, a higher layer"),
            ("media/capture/demo/tg_demo.h", '#include "services/other/other.h"\n',
             "media/capture/demo includes services/other: media and services stay apart"),
            ("runtime/plugin/tg_plugin.h", '#include "host/device/entry.h"\n', "runtime/plugin includes host/device, a higher layer"),
        ]
        for path, include, message in cases:
            with self.subTest(path):
                self.assertFails(added(path, include), message)

    def test_folders_of_one_layer_make_no_circle(self):
        down = added("media/capture/demo/tg_demo.h", '#include "media/capture/shared/demo_option.h"\n')
        up = added("media/capture/shared/demo_option.h", '#include "media/capture/demo/demo_view.h"\n')
        self.assertEqual(self.run_check(down)[0], 0)
        status, errors = self.run_check(down, up)
        self.assertEqual(status, 1, errors)
        self.assertIn("media/capture/demo includes media/capture/shared, closing a circle", errors)
        self.assertIn("media/capture/shared includes media/capture/demo, closing a circle", errors)

    def test_main_thread_only_classes_check_their_entry_points(self):
        self.assertFails(edited("media/capture/demo/demo_view.cpp", "    VX_CHECK_MAIN_THREAD();\n", ""),
                         "media/capture/demo/demo_view.cpp:7: main: DemoView::show does not start with VX_CHECK_MAIN_THREAD()")
        self.assertFails(edited("media/capture/demo/demo_view.cpp", "    VX_CHECK_MAIN_THREAD();\n    hide();\n", "    hide();\n    VX_CHECK_MAIN_THREAD();\n"),
                         "DemoView::show does not start")
        self.assertFails(edited("media/capture/demo/demo_view.h", "    // From any thread.\n", ""), "DemoView::shown does not start")

    def test_lists_excuse_named_violations_and_fail_when_stale(self):
        broken = edited("media/capture/demo/tg_demo.cpp", "    runtime::CallArguments args(*method);\n",
                        "    TMBCore::runInMainThread([] { });\n")
        excused = added("scripts/fence/pending", "kit media/capture/demo/tg_demo.cpp\n")
        self.assertEqual(self.run_check(broken, excused)[0], 0)
        status, errors = self.run_check(excused)
        self.assertEqual(status, 1)
        self.assertIn("scripts/fence/pending:2: 'kit media/capture/demo/tg_demo.cpp' matches nothing any more: delete it", errors)

        down = added("media/capture/demo/tg_demo.h", '#include "media/capture/shared/demo_option.h"\n')
        up = added("media/capture/shared/demo_option.h", '#include "media/capture/demo/demo_view.h"\n')
        bend = added("scripts/fence/bends", "layers media/capture/shared media/capture/demo  # the option names its view\n")
        self.assertEqual(self.run_check(down, up, bend)[0], 0)
        self.assertFails(added("scripts/fence/bends", "layers media/capture/shared media/capture/demo\n"), "not RULE FILE")


if __name__ == "__main__":
    unittest.main()
