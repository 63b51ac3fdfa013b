#!/bin/sh
# The Markdown benchmark at 20 MB: time and memory must grow no faster than
# the manuscript (memory under 100 MB however large it is). pandoc is left
# out here (minutes at this size); PANDOC=1 adds it.
#
# Usage: bench/markdown_book_20mb.sh [BUILD_DIR]
SIZE_MB=20 TARGET_SECONDS=6 TARGET_MB=100 PANDOC="${PANDOC:-0}" \
    exec sh "$(dirname "$0")/markdown_book.sh" "$@"
