#!/usr/bin/env python3
"""The walkthrough driver's music reading, without the game: a log's music
lines as events, and how an expected list matches them."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walkthrough  # noqa: E402

LOG = [
    "I/Music: play A.mp3 loop volume 1",
    'I/Conversation: start #1 chara 2 "【10】x"',
    "D/Music: volume 0.5",
    "D/Music: volume 0",
    "I/Music: stop A.mp3",
    "D/Music: volume 1",
    'I/Conversation: start #2 chara 2 "【11】y"',
    "I/Music: play B.mp3 once volume 1",
    "D/Music: volume 0.4",
    "D/Music: volume 0.5",
    "D/Music: volume 0.7",
    "I/Effect: play SE_Item.mp3 once pitch 1 pan 0 gain 1 id 1",
    "D/Music: volume 0.5",
]


class MusicEvents(unittest.TestCase):
    def test_runs_of_volume_lines_become_fades_cut_where_they_turn(self):
        self.assertEqual(walkthrough.music_events(LOG), [
            "play A.mp3 loop volume 1", "after-line 10", "fade 1 -> 0", "stop A.mp3", "volume 1",
            "after-line 11", "play B.mp3 once volume 1", "volume 0.4", "fade 0.4 -> 0.7", "volume 0.5"])

    def test_expected_lists(self):
        played = ["play A.mp3 loop volume 1", "fade 1 -> 0", "stop A.mp3", "volume 1", "play B.mp3 once volume 1"]
        cases = [
            (played + ["..."], True),
            (played[:1] + ["after-line 10"] + played[1:4] + ["after-line 11"] + played[4:] + ["..."], True),
            # an anchor out of its place, an event missing, one too many
            (played[:1] + ["after-line 11"] + played[1:] + ["..."], False),
            (played[:4], False),
            (played + ["stop B.mp3", "..."], False),
            (["...", "after-line 11", "play B.mp3 once volume 1", "..."], True),
            (["...", "after-line 10", "...", "play B.mp3 once volume 1", "..."], True),
            (["...", "after-line 10", "play B.mp3 once volume 1", "..."], False),
            (["...", "play B.mp3 once volume 1", "after-line 10", "..."], False),
        ]
        events = tuple(walkthrough.music_events(LOG))
        for expected, matches in cases:
            with self.subTest(expected=expected):
                self.assertEqual(walkthrough.music_matches(tuple(expected), events), matches)


if __name__ == "__main__":
    unittest.main()
