#!/usr/bin/env python3
"""Packs the template folder into template.zip: "mimetype" first and stored,
then every folder (as its own entry) and file in name order."""
import os
import sys
import zipfile

source, output = sys.argv[1], sys.argv[2]
entries = []
for root, dirs, files in os.walk(source):
    rel = os.path.relpath(root, source)
    if rel != ".":
        entries.append(rel.replace(os.sep, "/") + "/")
    for name in files:
        if name == ".gitkeep":  # only keeps empty folders in the repository
            continue
        path = os.path.relpath(os.path.join(root, name), source).replace(os.sep, "/")
        if path != "mimetype":
            entries.append(path)
entries.sort(key=lambda e: e.lower())

tmp = output + ".tmp"
with zipfile.ZipFile(tmp, "w") as z:
    z.write(os.path.join(source, "mimetype"), "mimetype", compress_type=zipfile.ZIP_STORED)
    for e in entries:
        if e.endswith("/"):
            z.writestr(zipfile.ZipInfo(e, (1980, 1, 1, 0, 0, 0)), b"")
        else:
            z.write(os.path.join(source, e), e, compress_type=zipfile.ZIP_DEFLATED)
os.replace(tmp, output)
