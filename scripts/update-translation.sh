#!/bin/sh
# Refreshes the interface translation source from the interface texts: the
# QML tree, the start-up, the job and model classes whose texts the interface
# shows, and the conversion's progress and report texts (the worker, the
# readers and the checks whose messages reach the report).
# The texts written into books (context "BookText") follow the book's
# language through translations/qt_ja.ts and are taken out again here.
# Translate the new entries (Qt Linguist or by hand); the build makes the .qm.
set -e
cd "$(dirname "$0")/.."
ts=gui/translations/qt_ja_JP.ts
lupdate -locations none -no-obsolete \
    gui/qml gui/guistartup.cpp \
    job/epubmaker.cpp job/epubmaker_project.cpp job/bookinputs.cpp job/documentlistmodel.cpp job/languagelistmodel.cpp job/textlimit.cpp \
    models/maintenancetool.cpp \
    epub pages reader word document drawing \
    -ts "$ts"
python3 - "$ts" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
text = re.sub(r"<context>\s*<name>BookText</name>.*?</context>\n", "", text, flags=re.S)
open(path, "w", encoding="utf-8").write(text)
PY
