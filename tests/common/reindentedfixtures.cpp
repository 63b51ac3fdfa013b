/*
 * Checks that each Word package written earlier in the run reads the same in two forms: the copy
 * made by copyForReading(true) against the one made by copyForReading(false). read writes a copy
 * to its own temporary folder and reads every block until the reader ends. It then reads the
 * paragraphs of each note those blocks refer to, turns all of it into text with WordBlockText, and
 * gathers each report line. addRows makes one row per package from DocxBuilder::written(); compare
 * runs read on both copies and requires equal results.
 */
#include "reindentedfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "docxbuilder.h"
#include "document/tools.h"
#include "word/wordreader.h"
#include "wordblocktext.h"

namespace {

// What the reader makes of a package: its blocks, then the notes they
// refer to, then every report line, the working folder named alike.
struct Reading {
    bool opened = false;
    QStringList blocks;
    QStringList reports;
};

// Walks nested children depth first, so a reference inside any item counts. Each note id is kept
// once, in the order it is first met.
void collectNotes(const QList<ParagraphItem>& items, QStringList& notes)
{
    for (const ParagraphItem& item : items) {
        if (item.type == Document::ParagraphItemType::FootnoteReference && !notes.contains(item.note_id))
            notes.append(item.note_id);
        collectNotes(item.children, notes);
    }
}

// If the temporary folder cannot be made or the package cannot be written, the result has opened
// false and empty lists.
Reading read(const DocxBuilder& docx)
{
    Reading reading;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.docx"));
    if (!dir.isValid() || !docx.write(path))
        return reading;
    // Cleared before every read, so both copies start the reader from the same Tools state.
    Tools::uuidClear();
    WordReader reader(QString(), nullptr);
    QObject::connect(&reader, &DocumentReader::messageReported,
                     [&](Document::ReportLevel level, const QString& text) {
                         // Each read uses its own temporary folder, so the folder path is replaced
                         // by DIR; otherwise report lines would differ by path alone.
                         reading.reports << QStringLiteral("%1 %2").arg(int(level)).arg(
                                 QString(text).replace(dir.path(), QStringLiteral("DIR")));
                     });
    reading.opened = reader.setContent(path, dir.path());
    QList<QList<ParagraphItem>> blocks;
    QStringList notes;
    // A document has fewer blocks than its main part has bytes.
    const int limit = docx.partData(QStringLiteral("word/document.xml")).size() + 2;
    for (int read = 0; reading.opened && !reader.atEnd() && read < limit; ++read) {
        QList<ParagraphItem> list;
        reader.readParagraph(list);
        collectNotes(list, notes);
        blocks.append(list);
    }
    WordBlockText text;
    for (const QList<ParagraphItem>& block : qAsConst(blocks))
        reading.blocks << text.block(block);
    // Note paragraphs follow all blocks, grouped by note in order of first reference, each
    // prefixed with its id.
    for (const QString& note : qAsConst(notes)) {
        for (const QList<ParagraphItem>& block : reader.getNoteParagraphList(note))
            reading.blocks << QStringLiteral("note %1: %2").arg(note, text.block(block));
    }
    return reading;
}

}

void ReindentedFixtures::addRows()
{
    QTest::addColumn<int>("index");
    const QList<QPair<QString, DocxBuilder>> written = DocxBuilder::written();
    // The list is empty when this function runs on its own, without the tests that fill it.
    if (written.isEmpty())
        QSKIP("The packages read again are those the functions before this one wrote: run the whole program.");
    for (int i = 0; i < written.size(); ++i)
        QTest::addRow("%d: %s", i + 1, qPrintable(written.at(i).first)) << i;
}

void ReindentedFixtures::compare()
{
    QFETCH(int, index);
    const DocxBuilder package = DocxBuilder::written().at(index).second;
    // Both copies come from the same package, so any difference in opening, text or reports comes
    // from the white space alone.
    const Reading compact = read(package.copyForReading(false));
    const Reading indented = read(package.copyForReading(true));
    QCOMPARE(indented.opened, compact.opened);
    QCOMPARE(indented.blocks, compact.blocks);
    QCOMPARE(indented.reports, compact.reports);
}
