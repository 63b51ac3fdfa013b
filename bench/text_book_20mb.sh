#!/bin/sh
# The plain-text benchmark at 20 MB: time grows with the manuscript, memory
# stays flat. No pandoc ratio: pandoc does not read this mark-up.
#
# Usage: bench/text_book_20mb.sh [BUILD_DIR]
SIZE_MB=20 TARGET_SECONDS=1.6 TARGET_MB=100 exec sh "$(dirname "$0")/text_book.sh" "$@"
