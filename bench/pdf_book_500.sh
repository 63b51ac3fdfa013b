#!/bin/sh
# The PDF benchmark at 500 pages: memory stays under 500 MB however many
# pages are encoded at once.
#
# Usage: bench/pdf_book_500.sh [BUILD_DIR]
PAGES=500 TARGET_SECONDS=10 TARGET_MB=500 exec sh "$(dirname "$0")/pdf_book.sh" "$@"
