#!/usr/bin/env python3
"""Tests of check-layers on small source trees built here: a call upward
through a declaration alone is found from the objects' symbols, the break
call is the one allowed, calls downward pass, and a missing build fails."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers")
COMPILER = os.environ.get("CXX") or shutil.which("c++") or "g++"

# Every tree has these: the break call as the program makes it.
BASE = {
    "platform/model/break_request.h": "#pragma once\nvoid CheckBreak();\n",
    "platform/model/console.cpp": '#include "platform/model/break_request.h"\nvoid WriteChar() { CheckBreak(); }\n',
    "platform/run/break.cpp": '#include "platform/model/break_request.h"\nvoid CheckBreak() {}\n',
    "platform/host/files.cpp": "int OpenRecordFile() { return 0; }\n",
    "screen/selection_list.cpp": "void ChooseFromList() {}\n",
}


def run_check(files, build=True):
    """check-layers' status and output on BASE plus `files`."""
    with tempfile.TemporaryDirectory() as top:
        src = os.path.join(top, "src")
        objects = os.path.join(top, "build")
        os.makedirs(objects)
        for path, text in {**BASE, **files}.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as handle:
                handle.write(text)
            if build and path.endswith(".cpp"):
                obj = os.path.join(objects, "CMakeFiles", "core.dir", "src", path + ".o")
                os.makedirs(os.path.dirname(obj), exist_ok=True)
                subprocess.run([COMPILER, "-std=c++20", "-c", "-I", src, full, "-o", obj], check=True)
        result = subprocess.run([sys.executable, SCRIPT, "--src", src, "--objects", objects],
                                capture_output=True, text=True)
        return result.returncode, result.stdout


class UpwardCallsTest(unittest.TestCase):
    def test_calls_by_declaration(self):
        cases = [
            # (label, extra files, status, text in the output)
            ("the break call alone", {}, 0, "call upward only by CheckBreak()"),
            ("a second call from the model up, declared in the calling file",
             {"platform/model/mouse.cpp": "void ChooseFromList();\nvoid PollMouse() { ChooseFromList(); }\n"}, 1,
             "src/platform/model/mouse.cpp: platform/model uses ChooseFromList(), defined in screen"),
            ("the screen calling the host past the run layer",
             {"screen/wait_for_key.cpp": "int OpenRecordFile();\nint WaitForKey() { return OpenRecordFile(); }\n"},
             1, "src/screen/wait_for_key.cpp: screen uses OpenRecordFile(), defined in platform/host"),
            ("the host reading a variable of the driver",
             {"driver/main_menu.cpp": "int MenuChoice = 3;\n",
              "platform/host/terminal.cpp": "extern int MenuChoice;\nint Peek() { return MenuChoice; }\n"},
             1, "src/platform/host/terminal.cpp: platform/host uses MenuChoice, defined in driver"),
            ("the break call made from the host is no exception",
             {"platform/host/terminal.cpp": "void CheckBreak();\nvoid ReadTerminal() { CheckBreak(); }\n"},
             1, "platform/host uses CheckBreak(), defined in platform/run"),
            ("calls downward pass",
             {"driver/start.cpp": "void ChooseFromList();\nint OpenRecordFile();\n"
                                  "void Start() { ChooseFromList(); OpenRecordFile(); }\n"}, 0, "layers:"),
        ]
        for label, files, status, text in cases:
            with self.subTest(label):
                code, output = run_check(files)
                self.assertEqual(code, status, output)
                self.assertIn(text, output)

    def test_without_objects_the_check_fails(self):
        code, output = run_check({}, build=False)
        self.assertEqual(code, 1, output)
        self.assertIn("no object files of src/ here", output)

    def test_an_include_upward_is_still_found_from_the_includes(self):
        code, output = run_check({"screen/menu_lines.h": "#pragma once\n",
                                  "platform/model/keyboard.cpp": '#include "screen/menu_lines.h"\n'})
        self.assertEqual(code, 1, output)
        self.assertIn("src/platform/model/keyboard.cpp:1: platform/model includes screen", output)


if __name__ == "__main__":
    unittest.main()
