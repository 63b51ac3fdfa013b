// The plain-text reader on arbitrary bytes: the first three bytes pick the
// mark-up switches, the rest is the manuscript.

#include <QList>

#include "document/paragraphitem.h"
#include "fuzzinput.h"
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
    const FuzzInput::TextInput input = FuzzInput::textInput(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    const QString path = FuzzSupport::writeScratchFile(QStringLiteral("manuscript.txt"),
                                                       reinterpret_cast<const uint8_t*>(input.manuscript.constData()),
                                                       size_t(input.manuscript.size()));
    TextReader reader(input.format);
    FUZZ_CHECK(reader.setContent(path, FuzzSupport::scratchDir()));

    // Every call takes at least one line, so a file of n bytes ends within
    // n + 1 calls; more means the reader stopped moving.
    const size_t limit = size_t(input.manuscript.size()) + 2;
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
