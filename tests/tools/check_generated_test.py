#!/usr/bin/env python3
"""The generator check on small generators, and on a real generator compared
with a copy of the content in which one generated file was changed."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(ROOT, "tools", "check_generated.py")

# A generator that writes FILES (relative path -> text) under --content and
# exits with CODE.
GENERATOR = '''import os, sys
FILES = {files!r}
content = sys.argv[sys.argv.index("--content") + 1]
for rel, text in FILES.items():
    os.makedirs(os.path.dirname(os.path.join(content, rel)), exist_ok=True)
    with open(os.path.join(content, rel), "w") as f:
        f.write(text)
sys.exit({code})
'''


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def run_check(generator, committed):
    return subprocess.run([sys.executable, CHECK, generator, "--committed", committed],
                          capture_output=True, text=True)


class SmallGenerators(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        self.committed = os.path.join(self.root, "content")
        write(self.committed, "levels/a.json", "{\n  \"a\": 1\n}\n")
        write(self.committed, "levels/hand_made.json", "{}\n")  # not the generator's: ignored

    def check(self, files, code=0):
        generator = os.path.join(self.root, "gen.py")
        with open(generator, "w") as f:
            f.write(GENERATOR.format(files=files, code=code))
        return run_check(generator, self.committed)

    def test_each_written_file_must_be_the_committed_one(self):
        cases = [
            ("as committed", {"levels/a.json": "{\n  \"a\": 1\n}\n"}, 0, 0, "all 1 files as committed"),
            ("one byte off", {"levels/a.json": "{\n  \"a\": 2\n}\n"}, 0, 1, "content/levels/a.json: differs"),
            ("no final newline", {"levels/a.json": "{\n  \"a\": 1\n}"}, 0, 1, "content/levels/a.json: differs"),
            ("not committed", {"levels/a.json": "{\n  \"a\": 1\n}\n", "levels/b.json": "{}\n"}, 0, 1,
             "content/levels/b.json: written by the generator but not committed"),
            ("writes nothing", {}, 0, 1, "wrote no file"),
            ("fails", {"levels/a.json": "{\n  \"a\": 1\n}\n"}, 3, 1, "failed (exit code 3)"),
        ]
        for name, files, code, status, message in cases:
            with self.subTest(name):
                r = self.check(files, code)
                self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                self.assertIn(message, r.stdout + r.stderr)

    def test_a_difference_is_shown_as_lines(self):
        r = self.check({"levels/a.json": "{\n  \"a\": 2\n}\n"})
        self.assertIn('-  "a": 1', r.stderr)
        self.assertIn('+  "a": 2', r.stderr)


class RealGenerator(unittest.TestCase):
    def test_a_planted_change_in_its_output_fails(self):
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        committed = os.path.join(root, "content")
        shutil.copytree(os.path.join(ROOT, "content", "templates"), os.path.join(committed, "templates"))
        generator = os.path.join(ROOT, "tools", "make_shop_screens.py")
        self.assertEqual(run_check(generator, committed).returncode, 0)
        with open(os.path.join(committed, "templates", "ui_shop_toy.json"), "a") as f:
            f.write(" ")
        r = run_check(generator, committed)
        self.assertEqual(r.returncode, 1)
        self.assertIn("content/templates/ui_shop_toy.json: differs", r.stderr)


if __name__ == "__main__":
    unittest.main()
