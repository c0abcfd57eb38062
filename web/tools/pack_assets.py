#!/usr/bin/env python3
"""Packs the designer data (assets/) into one JSON file for the browser build.

    pack_assets.py ASSETS_DIR OUT.json

The page loads it into its file table under /assets: {"text": {path: content}, "base64": {path:
content}}, paths relative to ASSETS_DIR with '/' separators. Text that is valid UTF-8 is kept as
it is; anything else is Base64. Hidden files are left out.
"""
import base64
import json
import os
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: pack_assets.py ASSETS_DIR OUT.json")
    root, out = sys.argv[1], sys.argv[2]
    if not os.path.isdir(root):
        sys.exit(f"pack_assets.py: {root} is not a directory")
    text, binary = {}, {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.startswith("."):
                continue
            path = os.path.join(folder, name)
            key = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, "rb") as f:
                data = f.read()
            try:
                text[key] = data.decode("utf-8")
            except UnicodeDecodeError:
                binary[key] = base64.b64encode(data).decode("ascii")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    temporary = out + ".partial"
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump({"text": text, "base64": binary}, f, ensure_ascii=False, separators=(",", ":"))
    os.replace(temporary, out)


if __name__ == "__main__":
    main()
