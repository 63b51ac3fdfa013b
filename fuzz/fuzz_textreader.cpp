// The plain-text reader on arbitrary bytes: the first three bytes pick the
// mark-up switches, the rest is the manuscript.

#include <QList>

#include "document/paragraphitem.h"
#include "fuzzsupport.h"
#include "reader/readingtextformat.h"
#include "reader/textreader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const quint64 bits = FuzzSupport::takeSwitches(data, size, 18);
    ReadingTextFormat format;
    bool* const fields[] = {
        &format.first_line_headline, &format.headline, &format.paragraph_align, &format.paragraph_indent,
        &format.border, &format.page_break, &format.horizontal_rule, &format.ruby, &format.ruby_paren,
        &format.tcy, &format.bold, &format.italic, &format.em_mark, &format.em_mark2,
        &format.em_mark_comma, &format.image, &format.erase_consecutive_blank_line, &format.advance_mode,
    };
    for (int i = 0; i < int(sizeof(fields) / sizeof(fields[0])); i++)
        *fields[i] = (bits >> i) & 1;

    const QString path = FuzzSupport::writeScratchFile(QStringLiteral("manuscript.txt"), data, size);
    TextReader reader(format);
    FUZZ_CHECK(reader.setContent(path, FuzzSupport::scratchDir()));

    // Every call takes at least one line, so a file of n bytes ends within
    // n + 1 calls; more means the reader stopped moving.
    const size_t limit = size + 2;
    size_t calls = 0;
    QList<ParagraphItem> items;
    while (!reader.atEnd()) {
        FUZZ_CHECK(++calls <= limit);
        reader.readParagraph(items);
    }
    reader.readParagraph(items);
    FUZZ_CHECK(items.isEmpty());
    return 0;
}
