#!/usr/bin/env python3
"""Cases for scripts/check-layers.py: small trees with the checker's expected lines and exit status."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

README = """\
# Game

## Layout

| folder | holds |
|---|---|
| `platform/` | engine |
| `shell/` | shell |
| `board/` | board |
| `tools/` | tools |
| `tests/` | tests |
| `bench/` | benchmarks |

## Running
"""

PLATFORM_README = """\
# platform

## Order

| folder | holds |
|---|---|
| `core/` | logging |
| `render/` | drawing |
| `ui/` | interface |
"""

TESTS_CMAKE = """\
add_library(mw_testsupport STATIC ${support_srcs})
target_link_libraries(mw_testsupport PUBLIC mw_platform GTest::gtest)
file(GLOB platform_dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/platform/*)
foreach(d ${platform_dirs})
  mw_test_folder(${d} mw_platform)
endforeach()
mw_test_folder(shell mw_shell)
mw_test_folder(board mw_board)  # the board's tests
"""

TOOLS_CMAKE = """\
add_executable(packer packer/main.cpp)
target_link_libraries(packer PRIVATE mw_shell)
add_executable(server server/main.cpp server/Server.cpp)
target_link_libraries(server PRIVATE Threads::Threads)
"""

BASE = {
    "README.md": README,
    "platform/README.md": PLATFORM_README,
    "platform/core/Log.h": "#pragma once\n",
    "platform/render/Draw.h": '#pragma once\n#include "platform/core/Log.h"\n',
    "platform/ui/Canvas.h": '#pragma once\n#include "platform/render/Draw.h"\n',
    "shell/Shell.h": '#pragma once\n#include "platform/ui/Canvas.h"\n',
    "board/Board.h": '#pragma once\n#include "shell/Shell.h"\n#include <vector>\n#include "generated/Version.h"\n',
    "tests/CMakeLists.txt": TESTS_CMAKE,
    "tests/support/Harness.h": '#pragma once\n#include "platform/core/Log.h"\n',
    "tests/board/BoardFixture.h": '#pragma once\n#include "board/Board.h"\n#include "support/Harness.h"\n',
    "tests/platform/render/DrawFixture.h": '#pragma once\n#include "platform/render/Draw.h"\n',
    "tests/platform/ui/UiFixture.h": '#pragma once\n#include "platform/ui/Canvas.h"\n',
    "tools/CMakeLists.txt": TOOLS_CMAKE,
    "tools/packer/main.cpp": '#include "shell/Shell.h"\n',
    "tools/server/Server.h": "#pragma once\n",
    "tools/server/main.cpp": '#include "tools/server/Server.h"\n#include "Server.h"\n',
}

COMMENTED = textwrap.dedent('''\
    // #include "board/Board.h"
    /* a block comment
    #include "board/Board.h"
    */
    const char* kText = "#include \\"board/Board.h\\"";
    const char* kRaw = R"x(
    #include "board/Board.h"
    )x";
    // a comment that goes on \\
    #include "board/Board.h"
    #include "board/Board.h"
    ''')

# (name, files added to or replacing the base tree, expected output lines, expected exit status)
CASES = [
    ("the base tree is clean", {}, [], 0),
    ("good includes: down, within a folder, next to the file, tests of lower folders", {
        "shell/App.cpp": '#include "shell/Shell.h"\n#include "Shell.h"\n#include "platform/core/Log.h"\n',
        "tests/board/BoardTest.cpp": '#include "BoardFixture.h"\n#include "support/Harness.h"\n#include "shell/Shell.h"\n',
        "tests/platform/ui/CanvasTest.cpp": '#include "platform/render/DrawFixture.h"\n#include "UiFixture.h"\n',
    }, [], 0),
    ("upward include of a later folder", {
        "shell/App.cpp": '#include "shell/Shell.h"\n\n#include "board/Board.h"\n',
    }, ["shell/App.cpp:3: shell may not include board/Board.h (board comes after shell)"], 1),
    ("upward include in angle brackets", {
        "shell/App.cpp": '#include <vector>\n#include <board/Board.h>\n',
    }, ["shell/App.cpp:2: shell may not include board/Board.h (board comes after shell)"], 1),
    ("upward include from a library into the tests", {
        "board/Play.cpp": '#include "tests/support/Harness.h"\n',
    }, ["board/Play.cpp:1: board may not include tests/support/Harness.h (tests comes after board)"], 1),
    ("upward include in a test program past what it links", {
        "tests/shell/ShellTest.cpp": '#include "board/Board.h"\n',
    }, ["tests/shell/ShellTest.cpp:1: tests/shell may not include board/Board.h (board comes after shell, "
        "the last folder it links)"], 1),
    ("a tool that links nothing includes a library", {
        "tools/server/Server.cpp": '#include "Server.h"\n#include "platform/core/Log.h"\n',
    }, ["tools/server/Server.cpp:2: tools/server may not include platform/core/Log.h (it links no library folder)"], 1),
    ("sideways: another tool, another test program, a later platform subfolder's tests", {
        "tools/packer/main.cpp": '#include "shell/Shell.h"\n#include "tools/server/Server.h"\n',
        "tests/shell/ShellTest.cpp": '#include "board/BoardFixture.h"\n',
        "tests/platform/render/DrawTest.cpp": '#include "platform/ui/UiFixture.h"\n',
    }, ["tools/packer/main.cpp:2: tools/packer may not include tools/server/Server.h (tools/server is another program)",
        "tests/platform/render/DrawTest.cpp:1: tests/platform/render may not include platform/ui/UiFixture.h "
        "(tests/platform/ui is another program)",
        "tests/shell/ShellTest.cpp:1: tests/shell may not include board/BoardFixture.h (tests/board is another program)"], 1),
    ("includes inside comments and strings are ignored, the one after them is not", {
        "shell/Text.cpp": COMMENTED,
    }, ["shell/Text.cpp:11: shell may not include board/Board.h (board comes after shell)"], 1),
    ("a platform subfolder cycle reports its upward edge", {
        "platform/render/Draw.h": '#pragma once\n#include "platform/ui/Canvas.h"\n',
    }, ["platform/render/Draw.h:2: platform/render may not include platform/ui/Canvas.h "
        "(platform/ui comes after platform/render)"], 1),
    ("a platform subfolder outside the order", {
        "platform/extra/Extra.h": '#pragma once\n#include "platform/core/Log.h"\n',
        "platform/core/Uses.cpp": '#include "platform/extra/Extra.h"\n',
    }, ["platform/extra: not in the order of platform/README.md",
        "platform/core/Uses.cpp:1: platform/core may not include platform/extra/Extra.h "
        "(platform/extra is not in platform/README.md's order)"], 1),
    ("a program folder no CMakeLists builds", {
        "tools/orphan/main.cpp": '#include "shell/Shell.h"\n',
    }, ["tools/orphan/main.cpp: no program in tools/CMakeLists.txt builds this folder"], 1),
    ("a support library of its own stands where what it links stands", {
        "tests/CMakeLists.txt": TESTS_CMAKE + (
            "file(GLOB svc_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/services/*.cpp)\n"
            "add_library(mw_testservices STATIC ${svc_srcs})\n"
            "target_link_libraries(mw_testservices PUBLIC mw_shell)\n"),
        "tests/support/services/Fakes.h": '#pragma once\n#include "shell/Shell.h"\n#include "board/Board.h"\n',
        "tests/shell/ShellTest.cpp": '#include "support/services/Fakes.h"\n',
        "tests/platform/ui/CanvasTest.cpp": '#include "support/services/Fakes.h"\n',
    }, ["tests/platform/ui/CanvasTest.cpp:1: tests/platform/ui may not include support/services/Fakes.h "
        "(tests/support/services is another program)",
        "tests/support/services/Fakes.h:3: tests/support/services may not include board/Board.h "
        "(board comes after shell, the last folder it links)"], 1),
    ("a tests subfolder with programs of its own links what they link and may use the sources it builds", {
        "tests/CMakeLists.txt": TESTS_CMAKE + "if(FUZZ)\n  add_subdirectory(fuzz)\nendif()\n",
        "tests/fuzz/CMakeLists.txt": (
            "add_executable(a_fuzz a.cpp)\n"
            "target_link_libraries(a_fuzz PRIVATE mw_platform)\n"
            "add_executable(b_fuzz b.cpp ../../tools/server/Server.cpp)\n"
            "target_link_libraries(b_fuzz PRIVATE mw_shell mw_testsupport)\n"),
        "tests/fuzz/a.cpp": '#include "platform/core/Log.h"\n#include "support/Harness.h"\n',
        "tests/fuzz/b.cpp": ('#include "shell/Shell.h"\n#include "tools/server/Server.h"\n'
                             '#include "board/Board.h"\n#include "tools/packer/Packer.h"\n'),
        "tools/packer/Packer.h": "#pragma once\n",
    }, ["tests/fuzz/b.cpp:3: tests/fuzz may not include board/Board.h (board comes after shell, the last folder it links)",
        "tests/fuzz/b.cpp:4: tests/fuzz may not include tools/packer/Packer.h (tools/packer is another program)"], 1),
    ("no layout table", {"README.md": "# Game\n"}, [], 2),
    ("no platform order", {"platform/README.md": "# platform\n"}, [], 2),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, expected, status in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**BASE, **files})
                run = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                self.assertEqual(run.stdout.splitlines(), expected)
                if status == 2:
                    self.assertIn("check-layers:", run.stderr)

    def test_real_tree_order_is_read(self):
        # The repository's own tables: the library folders in the README's order, platform's order
        # starting at core and ending at runner.
        sys.path.insert(0, os.path.dirname(CHECKER))
        import importlib.util
        spec = importlib.util.spec_from_file_location("check_layers", CHECKER)
        mod = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(mod)
        layers = mod.Layers(os.path.join(os.path.dirname(CHECKER), ".."))
        self.assertEqual(layers.libraries[:3], ["platform", "shell", "ui"])
        self.assertEqual(layers.platform[0], "core")
        self.assertEqual(layers.platform[-1], "runner")
        self.assertIn("tests/platform/render", [p.folder for p in layers.programs])


if __name__ == "__main__":
    unittest.main()
