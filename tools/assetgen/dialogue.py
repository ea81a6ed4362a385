"""The dialogue files STAGE1.plist .. STAGE5.plist and the tables INFO.plist.

STAGE%d.plist: root dict, "CONVERSATION" maps each conversation number (in
decimal) to its array of lines; a line is a dict of strings: "CHARA" (the
speaker key, absent for narration), "FACETYPE", "MESSAGE" and, where the
manifest asks for them, "SE", "SKIP" and "SHADOW".
INFO.plist: "CHARA" maps speaker keys to character numbers (strings), "ITEM"
maps item numbers to {"Name", optional "Status": {status: name}}.
"""

import plistlib


def line_dict(conversation, index, line):
    text = line.text
    if index == 0:
        text = "【%d】%s" % (conversation.id, text)  # the number helps whoever tests a day
    out = {"FACETYPE": str(line.face), "MESSAGE": text}
    if line.speaker is not None:
        out["CHARA"] = line.speaker
    if line.se:
        out["SE"] = line.se
    if conversation.skip:
        out["SKIP"] = "1"
    if line.shadow:
        out["SHADOW"] = "1"
    return out


def stage_plist(conversations):
    table = {}
    for c in conversations:
        table[str(c.id)] = [line_dict(c, i, line) for i, line in enumerate(c.lines)]
    return plistlib.dumps({"CONVERSATION": table}, fmt=plistlib.FMT_XML, sort_keys=True)


def info_plist(manifest):
    chara = {c.key: str(c.number) for c in manifest.characters}
    chara.update({key: str(number) for key, number in manifest.aliases.items()})
    items = {}
    for row in manifest.items:
        entry = {"Name": row["name"]}
        if row.get("status"):
            entry["Status"] = {str(k): v for k, v in row["status"].items()}
        items[str(row["index"])] = entry
    return plistlib.dumps({"CHARA": chara, "ITEM": items}, fmt=plistlib.FMT_XML, sort_keys=True)
