#!/usr/bin/env python3
"""The include checker on small trees under the README's real layout table,
and on a copy of the real tree with one include planted against the order."""

import io
import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import check_includes  # noqa: E402


def write(root, path, text=""):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class SmallTrees(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        shutil.copy(os.path.join(ROOT, "README.md"), self.root)
        for top in check_includes.CHECKED:
            os.makedirs(os.path.join(self.root, top))
        for d in os.listdir(os.path.join(ROOT, "game")):
            if os.path.isdir(os.path.join(ROOT, "game", d)):
                os.makedirs(os.path.join(self.root, "game", d))

    def run_check(self):
        out = io.StringIO()
        return check_includes.check(self.root, out), out.getvalue()

    def test_each_include_is_judged_by_the_declared_order(self):
        cases = [
            # (file, its include, runs against the order)
            ("game/flow/a.cpp", '#include "game/puzzle/b.h"', False),
            ("game/puzzle/a.cpp", '#include "game/flow/b.h"', True),
            ("game/puzzle/a.h", '  #  include "game/screens/b.h"', True),
            ("game/puzzle/a.cpp", "#include <game/flow/b.h>", True),
            ("game/screens/a.cpp", '#include "game/shops/b.h"', False),
            ("game/shops/a.cpp", '#include "game/screens/b.h"', True),
            ("game/core/a.cpp", '#include "game/platform/b.h"', False),
            ("game/platform/a.cpp", '#include "game/core/b.h"', True),
            ("game/game_setup.cpp", '#include "game/shops/b.h"', False),
            ("game/core/a.cpp", '#include "game/game_setup.h"', True),
            # The links file alone reaches up, and only from its own folder.
            ("game/puzzle/puzzle_links.cpp", '#include "game/screens/b.h"', False),
            ("game/puzzle/puzzle_links.h", '#include "game/screens/b.h"', True),
            ("game/puzzle/flow_links.cpp", '#include "game/flow/b.h"', True),
            ("game/puzzle/puzzle_links.cpp", '#include "app/runtime/b.h"', True),
            # Between the top folders: down only, the backends to game/platform/ alone.
            ("app/modes/a.cpp", '#include "game/flow/b.h"', False),
            ("app/modes/a.cpp", '#include "backends/sdl/b.h"', False),
            ("backends/sdl/a.cpp", '#include "game/platform/b.h"', False),
            ("backends/sdl/a.cpp", '#include "engine/log/b.h"', False),
            ("backends/sdl/a.cpp", '#include "game/flow/b.h"', True),
            ("backends/local/a.cpp", '#include "app/runtime/b.h"', True),
            ("game/flow/a.cpp", '#include "backends/headless/b.h"', True),
            ("engine/scene/a.h", '#include "game/core/b.h"', True),
            ("engine/scene/a.h", '#include "tests/engine/b.h"', True),
            # Neither ours nor a path from the root: not judged.
            ("game/puzzle/a.cpp", "#include <glm/glm.hpp>", False),
            ("game/puzzle/a.cpp", '#include "stb_truetype.h"', False),
        ]
        for source, line, against in cases:
            with self.subTest(source=source, line=line):
                write(self.root, source, "// a file\n" + line + "\n")
                bad, out = self.run_check()
                self.assertEqual(bad, 1 if against else 0, out)
                if against:
                    self.assertIn(source + ":2: includes ", out)
                os.remove(os.path.join(self.root, source))

    def test_a_relative_include_is_judged_where_it_lands(self):
        write(self.root, "game/flow/b.h")
        write(self.root, "game/puzzle/a.cpp", '#include "../flow/b.h"\n')
        bad, out = self.run_check()
        self.assertEqual(bad, 1, out)
        self.assertIn("game/puzzle/a.cpp:1: includes game/flow/b.h", out)

    def test_a_game_folder_missing_from_the_order_is_refused(self):
        os.makedirs(os.path.join(self.root, "game", "extras"))
        with self.assertRaisesRegex(check_includes.DeclarationError, "game/extras/"):
            self.run_check()

    def test_a_readme_without_the_order_is_refused(self):
        with open(os.path.join(self.root, "README.md"), "w", encoding="utf-8") as f:
            f.write("# Tidy Shelf\n\n## Layout\n\n| folder | what | may use |\n|---|---|---|\n"
                    "| `app/` | x | everything below |\n| `backends/` | x | `engine/` |\n"
                    "| `game/` | x | `engine/` |\n| `engine/` | x | C++ only |\n")
        with self.assertRaisesRegex(check_includes.DeclarationError, "no order"):
            self.run_check()


class PlantedInTheRealTree(unittest.TestCase):
    def test_the_real_tree_passes_and_one_planted_include_fails(self):
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        shutil.copy(os.path.join(ROOT, "README.md"), root)
        for top in check_includes.CHECKED:
            shutil.copytree(os.path.join(ROOT, top), os.path.join(root, top))
        self.assertEqual(check_includes.check(root, io.StringIO()), 0)

        path = os.path.join(root, "game", "puzzle", "basket.cpp")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write('#include "game/flow/level_manager.h"\n' + text)
        out = io.StringIO()
        self.assertEqual(check_includes.check(root, out), 1)
        self.assertIn("game/puzzle/basket.cpp:1: includes game/flow/level_manager.h: game/flow/ is above "
                      "game/puzzle/", out.getvalue())


if __name__ == "__main__":
    unittest.main()
