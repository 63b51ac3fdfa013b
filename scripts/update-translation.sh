#!/bin/sh
# Refreshes the interface translation source from the interface texts: the
# QML tree, the start-up, and the job and model classes whose texts the
# interface shows.
# The texts written into books are not interface texts and stay out.
# Translate the new entries (Qt Linguist or by hand); the build makes the .qm.
set -e
cd "$(dirname "$0")/.."
lupdate -locations none \
    gui/qml gui/guistartup.cpp \
    job/epubmaker.cpp job/documentlistmodel.cpp job/languagelistmodel.cpp \
    models/maintenancetool.cpp \
    -ts gui/translations/qt_ja_JP.ts
