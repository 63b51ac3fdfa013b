// The tables of a book's settings (the switches and the texts): the job's
// properties, the settings record, the project file, the command line and the
// worker must all read the same entry, so that no setting can have one
// default, key or option on one road and another elsewhere.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "testsupport.h"
#include "workeraccess.h"

#include "document/supportfiletype.h"
#include "job/bookswitch.h"
#include "job/booktext.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"

namespace {

// Every on/off field the worker keeps, one after the other.
QVector<bool> workerSwitches(const EpubMakerThread& worker)
{
    const ReadingTextFormat& text = EpubMakerThreadAccess::textFormat(worker);
    const ReadingMarkdownFormat& md = EpubMakerThreadAccess::markdownFormat(worker);
    const MakeSetting& making = EpubMakerThreadAccess::makeSetting(worker);
    return {
        text.first_line_headline, text.headline, text.paragraph_align, text.paragraph_indent, text.border,
        text.page_break, text.horizontal_rule, text.ruby, text.ruby_paren, text.tcy, text.bold, text.italic,
        text.em_mark, text.em_mark2, text.em_mark_comma, text.image, text.erase_consecutive_blank_line,
        text.advance_mode,
        md.page_break_before_h1, md.convert_crlf_to_br, md.keep_whitespace, md.backslash_escape, md.ruby_den,
        md.ruby, md.ruby_paren, md.em_mark, md.em_mark2, md.em_mark_comma, md.tcy, md.strong_asterisk,
        md.strong_underscore, md.emphasis_asterisk, md.emphasis_underscore, md.strikethrough, md.links,
        md.code_span, md.raw_html,
        making.is_gen_kindle_file, making.convert_space2_enspace, making.enable_hyper_link,
        making.make_foot_note_for_each_file, making.enable_user_css, making.use_custom_size_of_pdf_image,
        EpubMakerThreadAccess::bookInfo(worker).allow_spread,
    };
}

bool writeRowsOnlyProject(const QString& file)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(QJsonObject{{QStringLiteral("contents"), QJsonArray()}}).toJson());
    return true;
}

// The worker as the job leaves it after the hand-over of these settings.
QVector<bool> handedOver(const BookConvertInfo& info)
{
    EpubMakerThread worker;
    worker.clearMakeSetting();
    worker.clearBookInfo();
    BookSwitch::copyToWorker(info, worker);
    return workerSwitches(worker);
}

}

class TestBookSettings : public QObject
{
    Q_OBJECT

private slots:
    void everySwitchIsAJobProperty_data();
    void everySwitchIsAJobProperty();
    void everySwitchReachesItsOwnWorkerField();
    void markdownSyntaxOfItsOwnStaysOff();
    void everyTextIsAJobProperty_data();
    void everyTextIsAJobProperty();
    void commandLineOptionsAreTheTables();
    void helpShowsTheTablesDefaults_data();
    void helpShowsTheTablesDefaults();
    void helpListsTheContentSuffixes_data();
    void helpListsTheContentSuffixes();
};

void TestBookSettings::everySwitchIsAJobProperty_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(BookSwitch::all().size()); i++)
        QTest::newRow(BookSwitch::all()[size_t(i)].name) << i;
}

// Default, property, notification and the reset of a project load all meet
// in the entry.
void TestBookSettings::everySwitchIsAJobProperty()
{
    QFETCH(int, index);
    const BookSwitch& entry = BookSwitch::all()[size_t(index)];

    BookConvertInfo info;
    info.clear();
    QCOMPARE(info.property(entry.name), QVariant(entry.fallback));

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    const QMetaProperty property = maker.metaObject()->property(maker.metaObject()->indexOfProperty(entry.name));
    QVERIFY(property.isValid());
    QCOMPARE(property.type(), QVariant::Bool);
    QVERIFY(property.isWritable());
    QVERIFY(property.hasNotifySignal());
    QCOMPARE(maker.property(entry.name), QVariant(entry.fallback));
    QCOMPARE(maker.switchValue(entry), entry.fallback);

    QSignalSpy notified(&maker, property.notifySignal());
    QVERIFY(maker.setProperty(entry.name, !entry.fallback));
    QCOMPARE(maker.switchValue(entry), !entry.fallback);
    QCOMPARE(notified.count(), 1);
    if (!notified.first().isEmpty())
        QCOMPARE(notified.first().first(), QVariant(!entry.fallback));
    QVERIFY(maker.modified());
    maker.setSwitch(entry, !entry.fallback);
    QCOMPARE(notified.count(), 1);
    maker.setSwitch(entry, entry.fallback);
    QCOMPARE(maker.property(entry.name), QVariant(entry.fallback));
    QCOMPARE(notified.count(), 2);

    // A project that names no switch gives each the value of a new book.
    maker.setSwitch(entry, !entry.fallback);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("rows-only.tavu"));
    QVERIFY(writeRowsOnlyProject(file));
    QVERIFY(maker.load(file));
    QCOMPARE(maker.switchValue(entry), entry.fallback);
}

// Flipping one switch changes one field of the worker, and no two switches
// share a field: a switch wired to its neighbour's field fails here.
void TestBookSettings::everySwitchReachesItsOwnWorkerField()
{
    BookConvertInfo defaults;
    defaults.clear();
    const QVector<bool> base = handedOver(defaults);

    QSet<int> reached;
    int text_fields = 0;
    int markdown_fields = 0;
    for (const BookSwitch& entry : BookSwitch::all()) {
        const int routes = (entry.text_format ? 1 : 0) + (entry.markdown_format ? 1 : 0)
                + (entry.worker_setter ? 1 : 0);
        QVERIFY2(routes == 1, entry.name);
        text_fields += entry.text_format ? 1 : 0;
        markdown_fields += entry.markdown_format ? 1 : 0;

        BookConvertInfo info;
        info.clear();
        info.*entry.member = !entry.fallback;
        const QVector<bool> flipped = handedOver(info);
        QList<int> changed;
        for (int i = 0; i < base.size(); i++) {
            if (flipped[i] != base[i])
                changed << i;
        }
        QVERIFY2(changed.size() == 1, entry.name);
        QCOMPARE(flipped[changed.first()], !entry.fallback);
        QVERIFY2(!reached.contains(changed.first()), entry.name);
        reached.insert(changed.first());
    }
    // Every mark-up switch of the plain-text record, and the nine of the
    // Markdown record that the user chooses.
    QCOMPARE(text_fields, 18);
    QCOMPARE(markdown_fields, 9);
}

void TestBookSettings::markdownSyntaxOfItsOwnStaysOff()
{
    BookConvertInfo info;
    info.clear();
    EpubMakerThread worker;
    BookSwitch::copyToWorker(info, worker);
    const ReadingMarkdownFormat& md = EpubMakerThreadAccess::markdownFormat(worker);
    QVERIFY(md.keep_whitespace);
    const bool off[] = {md.backslash_escape, md.strong_asterisk, md.strong_underscore, md.emphasis_asterisk,
                        md.emphasis_underscore, md.strikethrough, md.links, md.code_span, md.raw_html};
    for (bool on : off)
        QVERIFY(!on);
}

void TestBookSettings::everyTextIsAJobProperty_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(BookText::all().size()); i++)
        QTest::newRow(BookText::all()[size_t(i)].name) << i;
}

void TestBookSettings::everyTextIsAJobProperty()
{
    QFETCH(int, index);
    const BookText& entry = BookText::all()[size_t(index)];
    const QString fallback = QString::fromLatin1(entry.fallback);

    BookConvertInfo info;
    info.clear();
    QCOMPARE(info.property(entry.name).toString(), fallback);
    QCOMPARE(info.*entry.member, fallback);

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    const QMetaProperty property = maker.metaObject()->property(maker.metaObject()->indexOfProperty(entry.name));
    QVERIFY(property.isValid());
    QCOMPARE(property.type(), QVariant::String);
    QVERIFY(property.isWritable());
    QVERIFY(property.hasNotifySignal());
    QCOMPARE(maker.property(entry.name).toString(), fallback);

    // The entry's setter is the property's own.
    QSignalSpy notified(&maker, property.notifySignal());
    const QString other = QStringLiteral("vertical-lr");
    (maker.*entry.set)(other);
    QCOMPARE(maker.property(entry.name).toString(), other);
    QCOMPARE(notified.count(), 1);
    QVERIFY(maker.modified());

    // A project that names no text gives each the value of a new book.
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("rows-only.tavu"));
    QVERIFY(writeRowsOnlyProject(file));
    QVERIFY(maker.load(file));
    QCOMPARE(maker.property(entry.name).toString(), fallback);
}

// The options the program's help lists are exactly those of the tables, but
// for the ones that set no book setting; each switch moves its setting away
// from the default.
void TestBookSettings::commandLineOptionsAreTheTables()
{
    const auto r = TestSupport::runCli({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QSet<QString> switches;
    QSet<QString> valued;
    const QRegularExpression option(QStringLiteral("^\\s+--([\\w-]+)(\\s+<)?"));
    for (const QString& line : r.out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = option.match(line);
        if (match.hasMatch())
            (match.captured(2).isEmpty() ? switches : valued).insert(match.captured(1));
    }
    switches.remove(QStringLiteral("help"));
    switches.remove(QStringLiteral("version"));
    switches.remove(QStringLiteral("help-all"));
    for (const char* other : {"pdf-image-size", "epubcheck", "kindlegen", "7zip", "tavu-file", "cover",
                              "image-handling"})
        QVERIFY2(valued.remove(QString::fromLatin1(other)), other);

    QSet<QString> tabled_switches;
    for (const BookSwitch& entry : BookSwitch::all()) {
        if (!entry.cli_option)
            continue;
        tabled_switches.insert(QString::fromLatin1(entry.cli_option));
        QVERIFY2(entry.cli_value != entry.fallback, entry.name);
    }
    QCOMPARE(switches, tabled_switches);

    QSet<QString> tabled_texts;
    for (const BookText& entry : BookText::all()) {
        if (entry.cli_option)
            tabled_texts.insert(QString::fromLatin1(entry.cli_option));
    }
    QCOMPARE(valued, tabled_texts);
}

namespace {

// tavu-cli's help, read once: the syntax of each entry to its text.
const QHash<QString, QString>& help()
{
    static const QHash<QString, QString> entries =
            TestSupport::helpEntries(TestSupport::runCli({QStringLiteral("--help")}).out);
    return entries;
}

// The text of the help's entry for an option, found by its name.
QString helpOf(const QString& option)
{
    for (auto it = help().constBegin(); it != help().constEnd(); ++it) {
        if (it.key() == option || it.key().startsWith(option + QStringLiteral(" <")))
            return it.value();
    }
    return QString();
}

}

void TestBookSettings::helpShowsTheTablesDefaults_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("shown");  // the default the help gives, none when empty
    for (const BookText& entry : BookText::all()) {
        if (entry.cli_option)
            QTest::addRow("default of --%s", entry.cli_option)
                    << QStringLiteral("--") + QLatin1String(entry.cli_option) << entry.fallbackText();
    }
    // Left out, no preset applies: the pages keep their own proportions.
    BookConvertInfo cleared;
    cleared.clear();
    QVERIFY(!cleared.useCustomSizeOfPdfImage);
    QTest::newRow("no preset is the default of --pdf-image-size") << "--pdf-image-size" << QString();
    for (int index = 0; index < BookConvertInfo::pdfImageSizeCount(); index++) {
        const QSize size = BookConvertInfo::pdfImageIndex2Size(index);
        QTest::addRow("--pdf-image-size lists preset %d", index)
                << "--pdf-image-size" << QStringLiteral("%1 : %2x%3").arg(index).arg(size.width()).arg(size.height());
    }
}

// What the help shows is what a book gets when the option is not given.
void TestBookSettings::helpShowsTheTablesDefaults()
{
    QFETCH(QString, option);
    QFETCH(QString, shown);
    const QString text = helpOf(option);
    QVERIFY2(!text.isEmpty(), qPrintable(option));
    if (shown.contains(QLatin1String(" : "))) {
        QVERIFY2(text.contains(shown), qPrintable(text));
        return;
    }
    const QRegularExpressionMatch given = QRegularExpression(QStringLiteral("\\[default: ([^\\]]*)\\]$")).match(text);
    QCOMPARE(given.hasMatch() ? given.captured(1) : QString(), shown);
}

void TestBookSettings::helpListsTheContentSuffixes_data()
{
    QTest::addColumn<QString>("suffix");
    // Every suffix the program knows of, and a few it does not.
    for (const char* suffix : {"docx", "docm", "txt", "md", "jpg", "jpeg", "png", "pdf", "gif", "doc", "rtf",
                               "html", "xhtml", "css", "mp3", "mp4", "epub", "tavu"})
        QTest::addRow("*.%s", suffix) << QString::fromLatin1(suffix);
}

// The help names exactly the files a content row can be.
void TestBookSettings::helpListsTheContentSuffixes()
{
    QFETCH(QString, suffix);
    const QString text = help().value(QStringLiteral("file1"));
    const QRegularExpressionMatch listed = QRegularExpression(QStringLiteral("\\(([^)]*)\\)")).match(text);
    QVERIFY2(listed.hasMatch(), qPrintable(text));
    const QStringList patterns = listed.captured(1).split(QStringLiteral(", "));
    const bool content = SupportFileType::contentType(QStringLiteral("a.") + suffix) != Document::ContentType::Unknown;
    QCOMPARE(patterns.contains(QStringLiteral("*.") + suffix), content);
}

QTEST_MAIN(TestBookSettings)
#include "tst_booksettings.moc"
