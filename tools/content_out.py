"""The content folder a generator writes into.

Every generator takes `--content DIR`: by default the game's own content
folder, whose generated files are committed; `make test` runs each one into a
scratch folder and compares what it wrote with the committed files
(tools/check_generated.py).
"""
import argparse
import os

GAME_CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))


def content_folder(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--content", default=GAME_CONTENT, metavar="DIR",
                        help="content folder to write into (default: the game's own)")
    return parser.parse_args().content
