#!/usr/bin/env python3
"""The layering check on small trees: each case writes a tree and the faults
it must print (none for a tree that keeps its READMEs)."""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

ENGINE_README = "# engine\n\nMay depend on `engine/` only. Nothing here includes `src/`.\n"
GAME_README = "# game\n\nMay depend on `engine/`, `common/`.\n"
COMMON_README = "# common\n\nDepends on `engine/`.\n"
BASE = {
    "engine/README.md": ENGINE_README,
    "engine/base/Ref.h": "#pragma once\n",
    "engine/scene/Node.h": '#pragma once\n#include "engine/base/Ref.h"\n',
    "src/game/README.md": GAME_README,
    "src/game/Game.h": '#pragma once\n#include "engine/scene/Node.h"\n#include "common/Button.h"\n',
    "src/game/Game.cpp": '#include "game/Game.h"\n#include "Game.h"\n#include <vector>\n',
    "src/common/README.md": COMMON_README,
    "src/common/Button.h": '#pragma once\n#include "engine/scene/Node.h"\n',
}

CASES = [
    # (name, files added or replaced, faults expected)
    ("a tree that keeps its READMEs", {}, []),
    ("an engine file that includes a game header",
     {"engine/scene/Node.cpp": '#include "engine/scene/Node.h"\n#include "game/Game.h"\n'},
     ['engine/scene/Node.cpp:2: #include "game/Game.h" reaches src/game/Game.h, '
      "which engine/README.md does not allow"]),
    ("a game header reached by a relative path",
     {"engine/base/Ref.cpp": '#include "../../src/common/Button.h"\n'},
     ['engine/base/Ref.cpp:1: #include "../../src/common/Button.h" reaches src/common/Button.h, '
      "which engine/README.md does not allow"]),
    ("a folder its README does not name",
     {"src/common/Button.h": '#pragma once\n#include "game/Game.h"\n'},
     ['src/common/Button.h:2: #include "game/Game.h" reaches src/game/Game.h, '
      "which src/common/README.md does not allow"]),
    ("a subfolder with a README of its own is not its parent's to use",
     {"engine/objects/README.md": "# objects\n\nDepends on `engine/base/`.\n",
      "engine/objects/Dict.h": '#pragma once\n#include "engine/base/Ref.h"\n',
      "engine/scene/Sprite.h": '#pragma once\n#include "engine/objects/Dict.h"\n'},
     []),
    ("a unit held to its own narrower README",
     {"engine/objects/README.md": "# objects\n\nDepends on `engine/base/`.\n",
      "engine/objects/Dict.h": '#pragma once\n#include "engine/scene/Node.h"\n'},
     ['engine/objects/Dict.h:2: #include "engine/scene/Node.h" reaches engine/scene/Node.h, '
      "which engine/objects/README.md does not allow"]),
    ("one file named, not its folder",
     {"src/common/README.md": "# common\n\nDepends on `engine/`, `game/Game.h`.\n",
      "src/common/Button.h": '#pragma once\n#include "game/Game.h"\n#include "game/Other.h"\n',
      "src/game/Other.h": "#pragma once\n"},
     ['src/common/Button.h:3: #include "game/Other.h" reaches src/game/Other.h, '
      "which src/common/README.md does not allow"]),
    ("what follows the dependency sentence allows nothing",
     {"engine/base/Log.h": '#pragma once\n#include "common/Button.h"\n'},
     ['engine/base/Log.h:2: #include "common/Button.h" reaches src/common/Button.h, '
      "which engine/README.md does not allow"]),
    ("a README that names what does not exist",
     {"src/common/README.md": "# common\n\nDepends on `engine/`, `save/Gone.h`.\n"},
     ["src/common/README.md: may depend on `save/Gone.h`, which is no file or folder"]),
    ("code with no README saying what it may depend on",
     {"tools/gen/Gen.cpp": '#include "engine/base/Ref.h"\n'},
     ["tools/gen/: has code, but no README.md at or above it says what it may depend on"]),
    ("a quoted include that is no file of the repository",
     {"src/game/Game.cpp": '#include "game/Missing.h"\n'},
     ['src/game/Game.cpp:1: #include "game/Missing.h" is no file of the repository']),
    ("a README without a dependency line hands the folder to the one above",
     {"src/game/README.md": "# game\n\nThe game scene.\n",
      "src/README.md": "# src\n\nMay depend on `engine/`, `common/`.\n"},
     []),
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, changes, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as repo:
                for rel, text in {**BASE, **changes}.items():
                    os.makedirs(os.path.join(repo, os.path.dirname(rel)), exist_ok=True)
                    with open(os.path.join(repo, rel), "w", encoding="utf-8") as f:
                        f.write(text)
                self.assertEqual(check_layers.check(repo), expected)

    def test_build_trees_are_not_read(self):
        with tempfile.TemporaryDirectory() as repo:
            for rel, text in {**BASE, "build/CMakeCache.txt": "",
                              "build/include/engine/Bad.h": '#include "game/Game.h"\n'}.items():
                os.makedirs(os.path.join(repo, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(repo, rel), "w", encoding="utf-8") as f:
                    f.write(text)
            self.assertEqual(check_layers.check(repo), [])


if __name__ == "__main__":
    unittest.main()
