// The Word reader over a package made from the input (its parts cut at NUL
// bytes, see FuzzInput::writeWordPackage): whatever the parts hold, reading
// ends, every call moves on, and the notes the body refers to can be asked
// for.

#include <QDir>

#include "document/paragraphitem.h"
#include "fuzzinput.h"
#include "fuzzsupport.h"
#include "word/wordreader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QString path = FuzzSupport::scratchDir() + QStringLiteral("/manuscript.docx");
    QFile::remove(path);
    FUZZ_CHECK(FuzzInput::writeWordPackage(bytes, path));
    const QString work = FuzzSupport::scratchDir() + QStringLiteral("/work");
    QDir().mkpath(work);

    // No 7-Zip: embedded objects are left out.
    WordReader reader{QString()};
    if (!reader.setContent(path, work))
        return 0;
    // Each call takes at least one body element, and a body has fewer
    // elements than its part has bytes.
    const size_t limit = size + 2;
    size_t calls = 0;
    QStringList notes;
    while (!reader.atEnd()) {
        FUZZ_CHECK(++calls <= limit);
        QList<ParagraphItem> items;
        reader.readParagraph(items);
        for (const ParagraphItem& item : items) {
            if (item.type == Document::ParagraphItemType::FootnoteReference)
                notes << item.note_id;
        }
    }
    for (const QString& note : qAsConst(notes))
        reader.getNoteParagraphList(note);
    return 0;
}
