// MarkdownReader::parseOneline on arbitrary lines, the road of the
// plain-text reader's advance mode: each line of the input is one call on
// the same reader, so reference definitions of earlier lines are used.

#include <QList>
#include <QStringList>

#include "document/paragraphitem.h"
#include "fuzzsupport.h"
#include "reader/markdownreader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    MarkdownReader reader;
    reader.setFileInfo(FuzzSupport::scratchDir() + QStringLiteral("/book.txt"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QList<ParagraphItem> items;
        reader.parseOneline(line, items);
        // Text never grows out of nothing: an empty line gives no text.
        if (line.isEmpty()) {
            for (const ParagraphItem& item : items)
                FUZZ_CHECK(item.text.isEmpty());
        }
    }
    reader.clearReferenceLink();
    return 0;
}
