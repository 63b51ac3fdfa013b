#!/bin/sh
# Installs every Debian package that building, testing and running Tavu needs.
set -e
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake pkg-config \
    qtbase5-dev qtdeclarative5-dev qtquickcontrols2-5-dev qtpdf5-dev libqt5svg5 \
    libquazip1-qt5-dev libmd4c-dev libmd4c-html0-dev \
    epubcheck default-jre-headless default-jdk-headless p7zip-full fonts-noto-cjk \
    qpdf python3 time clang libclang-rt-14-dev \
    qml-module-qtquick-controls2 qml-module-qtquick-templates2 qml-module-qt-labs-settings \
    qml-module-qt-labs-platform qml-module-qtquick-layouts qml-module-qtquick-window2 \
    qml-module-qtquick-dialogs qml-module-qtquick2 qml-module-qtqml qml-module-qtqml-models2 \
    qml-module-qttest qttools5-dev qttools5-dev-tools libgumbo-dev libdeflate-dev zlib1g-dev libjemalloc-dev \
    qttranslations5-l10n xvfb xauth x11-apps imagemagick openbox qtbase5-private-dev \
    >/dev/null
# The layout engine scripts/render-sample.sh shows the sample book's pages with.
$SUDO apt-get install -y -qq --no-install-recommends chromium >/dev/null
