// tavu-cli as a user meets it: run the built program and read what it prints.
#include <QDir>
#include <QFile>
#include <QDomDocument>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <QProcess>
#include <quazip.h>

#include "compoundfilewriter.h"
#include "document/document.h"
#include "docxbuilder.h"
#include "testsupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

// Each slot runs the built tavu-cli as its own process through TestSupport and checks the exit
// code, the lines printed on standard error, or the book it writes. The member folder holds the
// default output book for the whole class, so slots that check a book is not written remove it
// first or use a folder of their own.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noArguments();
    void version();
    void help_data();
    void help();
    void badOption_data();
    void badOption();
    void validation_data();
    void validation();
    void blankBookInformation_data();
    void blankBookInformation();
    void namesOutsideTheSystemsEncodingRefused_data();
    void namesOutsideTheSystemsEncodingRefused();
    void leadingByteOrderMarkTaken_data();
    void leadingByteOrderMarkTaken();
    void runsWithoutDisplay();
    void tocTwiceMakesOneContentsPage();
    void reportHeader();
    void missingTemplate();
    void pictureBook();
    void errorStopsBeforePackaging();
    void loadedValueNotOverriddenByDefault();
    void sevenZipFoundOrNamed_data();
    void sevenZipFoundOrNamed();
    void outputCheckedBeforeConverting_data();
    void outputCheckedBeforeConverting();
    void coverOpensAProjectsBook_data();
    void coverOpensAProjectsBook();
    void warningsToldBeforeMaking_data();
    void warningsToldBeforeMaking();
    void imageMapToldAsTheBookHoldsIt_data();
    void imageMapToldAsTheBookHoldsIt();
    void coverRowOpensTheContents_data();
    void coverRowOpensTheContents();

private:
    // The three required book texts and the output path, each option followed directly by its
    // value. Helpers below find an option with indexOf and change or remove the entry after it, so
    // this order of option and value must be kept.
    QStringList baseArgs() const;
    QString sample() const { return TestSupport::dataDir() + QStringLiteral("/tst_cli/sample.txt"); }
    QString picture() const { return TestSupport::dataDir() + QStringLiteral("/tst_cli/picture.png"); }
    QString outputPath() const { return tmp.path() + QStringLiteral("/book.epub"); }

    // Lives as long as the test object, so the default output book and files written by one slot
    // can still be seen by later slots.
    QTemporaryDir tmp;
};

namespace {

// What the program printed, without the platform's own notices.
QStringList printed(const TestSupport::ProcessResult& r)
{
    // The program's report goes to standard error; lines starting with the platform's
    // "QStandardPaths:" notice are dropped so that exact comparisons see only the program's own
    // lines.
    QStringList lines;
    for (const QString& line : r.errLines()) {
        if (line.startsWith(QLatin1String("QStandardPaths:")))
            continue;
        lines << line;
    }
    return lines;
}

// Used where a message only has to appear somewhere in the output, whatever line it is on.
QString joined(const TestSupport::ProcessResult& r)
{
    return printed(r).join(QLatin1Char('\n'));
}

}

// Every later slot needs the program, the sample text and the sample picture; checking them here
// stops the class at once instead of failing each slot on a missing file.
void TestCli::initTestCase()
{
    QVERIFY(tmp.isValid());
    QVERIFY(QFile::exists(TestSupport::cliPath()));
    QVERIFY(QFile::exists(sample()));
    QVERIFY(QFile::exists(picture()));
}

QStringList TestCli::baseArgs() const
{
    return {QStringLiteral("--title"), QStringLiteral("Book"), QStringLiteral("--creator1"), QStringLiteral("Author"),
            QStringLiteral("--publisher"), QStringLiteral("Press"), QStringLiteral("--output"), outputPath()};
}

void TestCli::noArguments()
{
    // With no arguments at all, validation still runs and reports every problem at once, in a
    // fixed order: empty contents, the three missing texts, then the empty output path. The
    // version line comes first and the exit code is 1.
    const auto r = TestSupport::runCli({});
    QVERIFY(r.started);
    QCOMPARE(r.exitCode, 1);
    const QStringList lines = printed(r);
    QVERIFY2(lines.size() >= 2, qPrintable(r.err));
    // TAVU_VERSION is a macro joined to the literal at compile time, so the expected line follows
    // whatever version the test was built with.
    QCOMPARE(lines.at(0), QStringLiteral("Tavu " TAVU_VERSION));
    QCOMPARE(lines.mid(1).join(QLatin1Char('\n')),
             QStringLiteral("The contents list is empty.\nBook information is missing. : Title, Author 1, Publisher\n"
                            "EPUB file path is empty.\n"));
}

void TestCli::version()
{
    // Unlike the report, the version goes to standard output, and the run ends with exit code 0.
    const auto r = TestSupport::runCli({QStringLiteral("--version")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("Tavu " TAVU_VERSION "\n"));
}

void TestCli::help_data()
{
    // Each row pairs an option's syntax, as written in the help, with its whole description.
    // Descriptions that span several lines are written here with newlines, and help() turns these
    // into spaces before comparing.
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QString>("text");
    QTest::newRow("title") << "--title <title>" << "Book title.";
    QTest::newRow("title kana") << "--title-kana <title(kana)>" << "Book title(kana).";
    QTest::newRow("creator1") << "--creator1 <author1>" << "Creator name(1st).";
    QTest::newRow("creator1 kana") << "--creator1-kana <author1(kana)>" << "Creator name(1st)(kana).";
    QTest::newRow("creator2") << "--creator2 <author2>" << "Creator name(2nd).";
    QTest::newRow("creator2 kana") << "--creator2-kana <author2(kana)>" << "Creator name(2nd)(kana).";
    QTest::newRow("publisher") << "--publisher <publisher>" << "Publisher.";
    QTest::newRow("publisher kana") << "--publisher-kana <publisher(kana)>" << "Publisher(kana).";
    // A default is shown as "[default: value]" at the end of the description; the settings test
    // reads this same form with a regular expression to compare it with the tables.
    QTest::newRow("language") << "--language <ja|en>" << "Select a language. [default: ja]";
    QTest::newRow("code") << "--code <code>" << "Code(ISBN etc.).";
    QTest::newRow("page direction") << "--page-direction <right|left>"
                                    << "Page progression direction. [default: right]";
    QTest::newRow("char direction") << "--char-direction <auto|vertical|horizontal>"
                                    << "Character layout direction. [default: auto]";
    QTest::newRow("book layout") << "--book-layout <reflowable|prepaginated>" << "Book layout. [default: reflowable]";
    QTest::newRow("writing mode")
            << "--writing-mode <horizontal-rl|horizontal-lr|vertical-rl|vertical-lr>"
            << "Primary writing mode(Prepaginated and Kindle only).\nhorizontal-rl:for japanese manga\n"
               "horizontal-lr:for comic\nvertical-rl:for japanese 4koma manga [default: horizontal-rl]";
    QTest::newRow("deny spread") << "--deny-spread" << "Deny Spread.";
    QTest::newRow("output") << "--output <path>" << "Output epub file path.";
    QTest::newRow("generate mobi") << "--generate-mobi" << "Generate mobi file.";
    QTest::newRow("space to en space") << "--space2enspace" << "Convert space to enspace.";
    QTest::newRow("hyperlink") << "--enable-hyperlink" << "Enable hyperlink.";
    QTest::newRow("footnotes per file") << "--footnotes-for-each-file" << "Make footnotes for each file.";
    // Each preset is listed as index : width x height. Presets 3 to 5 are presets 0 to 2 turned on
    // their side, e.g. preset 0 is 910x1280 and preset 3 is 1280x910.
    QTest::newRow("pdf image size")
            << "--pdf-image-size <0|1|2|3|4|5>"
            << "Set the image size when converting from PDF\n0 : 910x1280\n1 : 1360x1920\n2 : 1815x2560\n"
               "3 : 1280x910\n4 : 1920x1360\n5 : 2560x1815\n"
               "Left out: the pages take the cover's size, or without a cover keep their own proportions.";
    QTest::newRow("epubcheck") << "--epubcheck <path>" << "Set an epubcheck path.";
    QTest::newRow("kindlegen") << "--kindlegen <path>" << "Set a KindleGen path.";
    QTest::newRow("7zip") << "--7zip <path>" << "Set a 7zip path.";
    QTest::newRow("project file") << "--tavu-file <path>" << "Set a Tavu file(*.tavu) path.";
    QTest::newRow("cover") << "--cover <path>" << "Set an image file for the cover.";
    QTest::newRow("image handling")
            << "--image-handling <none|fix|scroll>"
            << "Set the image handling.\nnone: leave pictures as they are\nfix: Full screen\nscroll: Tall illustration that scrolls (BookWalker only) "
               "[default: none]";
    // The suffix list in brackets is read by the settings test, which checks it names exactly the
    // suffixes a contents row can be.
    QTest::newRow("first content file")
            << "file1"
            << "Set contents files.\n(*.docx, *.docm, *.txt, *.md, *.jpg, *.jpeg, *.png, *.pdf)\nSpecial\n"
               "TOC:Insert a table of contents.\nBLANK:Insert a blank page.";
    QTest::newRow("more content files") << "file2" << "any content files.";
}

void TestCli::help()
{
    QFETCH(QString, syntax);
    QFETCH(QString, text);
    // The help is run again for each row; each row checks the usage header and then its own entry.
    const auto r = TestSupport::runCli({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    // The usage line must be followed directly by the "Tavu" line, so the header's order is
    // checked as well as its text.
    QVERIFY(r.out.contains(QStringLiteral("[options] file1 [file2...]\nTavu\n")));
    // A missing syntax prints the whole help, so a changed option name shows up in the failure
    // message.
    const QHash<QString, QString> entries = TestSupport::helpEntries(r.out);
    QVERIFY2(entries.contains(syntax), qPrintable(r.out));
    QCOMPARE(entries.value(syntax), QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

void TestCli::badOption_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // An unknown option and an option with no value are both refused while parsing, before any
    // book is started.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << "Unknown option 'bogus'.";
    QTest::newRow("option without its value") << QStringList{QStringLiteral("--title")}
                                              << "Missing value after '--title'.";
}

void TestCli::badOption()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const auto r = TestSupport::runCli(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Parsing errors must stop the run before "Making ..." is printed, which is the first line of
    // making a book.
    QVERIFY(!r.err.contains(QStringLiteral("Making ...")));
}

void TestCli::validation_data()
{
    // Each row gives a whole argument list and the exact error text printed after the version
    // line. Rows that must pass a check leave out the title, so that the run still stops at
    // validation with one known message instead of making a book.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("errors");

    const QString out = QStringLiteral("--output");
    // Appends to the complete base arguments, so any error expected comes only from the extra
    // arguments.
    auto with = [this](const QStringList& extra) { return baseArgs() + extra; };
    // Removes an option and its value: removeAt is called twice at the same index, because after
    // the first removal the value moves into the option's place. The option must be one of those
    // in baseArgs.
    auto without = [this](const QString& option, const QStringList& extra) {
        QStringList args = baseArgs();
        const int at = args.indexOf(option);
        args.removeAt(at);
        args.removeAt(at);
        return args + extra;
    };

    // With no book texts at all, the three missing names are listed in one message in the order
    // Title, Author 1, Publisher.
    QTest::newRow("no book information")
            << QStringList{out, outputPath(), sample()}
            << "Book information is missing. : Title, Author 1, Publisher\n";
    QTest::newRow("publisher missing")
            << without(QStringLiteral("--publisher"), {sample()}) << "Book information is missing. : Publisher\n";
    QTest::newRow("output path empty")
            << without(out, {sample()}) << "EPUB file path is empty.\n";
    // Written out without baseArgs, so that the only --output is the path under test.
    QTest::newRow("output folder missing")
            << (QStringList{QStringLiteral("--title"), QStringLiteral("B"), QStringLiteral("--creator1"),
                            QStringLiteral("A"), QStringLiteral("--publisher"), QStringLiteral("P"), out,
                            tmp.path() + QStringLiteral("/no/such/folder/book.epub"), sample()})
            << "EPUB file's folder is not found : " + tmp.path() + "/no/such/folder/book.epub\n";
    QTest::newRow("output path is a folder")
            << (QStringList{QStringLiteral("--title"), QStringLiteral("B"), QStringLiteral("--creator1"),
                            QStringLiteral("A"), QStringLiteral("--publisher"), QStringLiteral("P"), out,
                            tmp.path(), sample()})
            << "EPUB file path is a folder : " + tmp.path() + "\n";
    QTest::newRow("page direction not a direction")
            << with({QStringLiteral("--page-direction"), QStringLiteral("up"), sample()})
            << "Page progression direction : 'up' is not a valid value. Set a value of 'left' or 'right'.\n";
    // Values are matched by case: "Right" is refused even though "right" is valid.
    QTest::newRow("page direction in capitals")
            << with({QStringLiteral("--page-direction"), QStringLiteral("Right"), sample()})
            << "Page progression direction : 'Right' is not a valid value. Set a value of 'left' or 'right'.\n";
    QTest::newRow("char direction unknown")
            << with({QStringLiteral("--char-direction"), QStringLiteral("diagonal"), sample()})
            << "Character layout direction : 'diagonal' is not a valid value. "
               "Set a value of 'auto' or 'vertical' or 'horizontal'.\n";
    QTest::newRow("book layout unknown")
            << with({QStringLiteral("--book-layout"), QStringLiteral("fixed"), sample()})
            << "Book layout : 'fixed' is not a valid value. Set a value of 'reflowable' or 'prepaginated'.\n";
    QTest::newRow("writing mode unknown")
            << with({QStringLiteral("--writing-mode"), QStringLiteral("vertical"), sample()})
            << "Writing mode : 'vertical' is not a valid value. "
               "Set a value of 'horizontal-rl' or 'horizontal-lr' or 'vertical-rl' or 'vertical-lr'.\n";
    QTest::newRow("language not in the list")
            << with({QStringLiteral("--language"), QStringLiteral("xx"), sample()})
            << "Language : 'xx' is not a valid value. Set the code of a book language, such as 'ja' or 'en'.\n";
    // An option's value is told once, as typed, not once per row it would reach.
    QTest::newRow("image handling unknown")
            << with({QStringLiteral("--image-handling"), QStringLiteral("zoom"), sample()})
            << "Image handling : 'zoom' is not a valid value. Set a value of 'none' or 'fix' or 'scroll'.\n";
    // "Fix" differs from a valid value only by case and is refused, as page directions are; with a
    // picture row before the manuscript the message is still told once.
    QTest::newRow("image handling unknown after an image row")
            << with({QStringLiteral("--image-handling"), QStringLiteral("Fix"), picture(), sample()})
            << "Image handling : 'Fix' is not a valid value. Set a value of 'none' or 'fix' or 'scroll'.\n";
    QTest::newRow("image handling unknown over a contents page and two chapters, told once")
            << with({QStringLiteral("--image-handling"), QStringLiteral("fit"), QStringLiteral("TOC"), sample(),
                     sample()})
            << "Image handling : 'fit' is not a valid value. Set a value of 'none' or 'fix' or 'scroll'.\n";
    // The accepted range is 0 to 5; a number past it and a word that is no number get the same
    // message, with the value as typed.
    QTest::newRow("PDF image size past the presets")
            << with({QStringLiteral("--pdf-image-size"), QStringLiteral("9"), sample()})
            << "PDF image size : '9' is not a valid value. Set a value from 0 to 5.\n";
    QTest::newRow("PDF image size that is no number")
            << with({QStringLiteral("--pdf-image-size"), QStringLiteral("large"), sample()})
            << "PDF image size : 'large' is not a valid value. Set a value from 0 to 5.\n";
    QTest::newRow("PDF image size one past the last preset")
            << with({QStringLiteral("--pdf-image-size"), QStringLiteral("6"), sample()})
            << "PDF image size : '6' is not a valid value. Set a value from 0 to 5.\n";
    // Taken: only the missing title is told.
    QTest::newRow("PDF image size of the last preset")
            << without(QStringLiteral("--title"), {QStringLiteral("--pdf-image-size"), QStringLiteral("5"), sample()})
            << "Book information is missing. : Title\n";
    QTest::newRow("PDF image size of the first preset")
            << without(QStringLiteral("--title"), {QStringLiteral("--pdf-image-size"), QStringLiteral("0"), sample()})
            << "Book information is missing. : Title\n";
    QTest::newRow("PDF image size below the presets")
            << with({QStringLiteral("--pdf-image-size"), QStringLiteral("-1"), sample()})
            << "PDF image size : '-1' is not a valid value. Set a value from 0 to 5.\n";
    // The book is packed beside its place under a longer name first.
    auto named = [this, &out](int bytes) {
        // Builds a file name of exactly bytes bytes: bytes - 5 letters and ".epub", which is five
        // bytes; e.g. named(225) gives 220 letters and ".epub".
        return QStringList{QStringLiteral("--title"), QStringLiteral("B"), QStringLiteral("--creator1"),
                           QStringLiteral("A"), QStringLiteral("--publisher"), QStringLiteral("P"), out,
                           tmp.path() + QLatin1Char('/') + QString(bytes - 5, QLatin1Char('n')) + QStringLiteral(".epub"),
                           sample()};
    };
    // 225 bytes is the longest name taken; the title pair is erased from the front so the run
    // stops at the missing title instead of making a book.
    QStringList at_the_bound = named(225);
    at_the_bound.erase(at_the_bound.begin(), at_the_bound.begin() + 2);
    QTest::newRow("output name at the bound is taken")
            << at_the_bound << "Book information is missing. : Title\n";
    // One byte over the bound: the message gives both the name's byte count and the bound.
    QTest::newRow("output name a byte too long")
            << named(226) << "EPUB file name is too long : 226 bytes, at most 225 bytes.\n";
    // A 300-byte name is refused by the same length check, and the message again names its byte
    // count.
    QTest::newRow("output name longer than a folder entry")
            << named(300) << "EPUB file name is too long : 300 bytes, at most 225 bytes.\n";
    // Texts are bound as a project's are: a title of exactly 64 KiB is taken.
    QTest::newRow("title of exactly 64 KiB is taken")
            << (QStringList{QStringLiteral("--title"), QString(65536, QLatin1Char('t'))}
                + without(QStringLiteral("--publisher"), {sample()}).mid(2))
            << "Book information is missing. : Publisher\n";
    // The file does not exist and its suffix is unknown; it is told only as unsupported, and not
    // as missing too.
    QTest::newRow("unsupported file")
            << with({tmp.path() + QStringLiteral("/notes.xyz")})
            << QStringLiteral("Unsupported files in the contents list. : %1/notes.xyz\n").arg(tmp.path());
    // Only the upper-case TOC and BLANK are special rows; in any other case the word is taken as a
    // path with no known suffix.
    QTest::newRow("lower-case toc is an ordinary path, named")
            << with({QStringLiteral("toc")})
            << "Unsupported files in the contents list. : toc\n";
    // Several unsupported rows share one message, listed in argument order and joined by commas,
    // even with a valid row between them.
    QTest::newRow("lower-case blank is an ordinary path, named")
            << with({QStringLiteral("blank"), sample(), QStringLiteral("Toc")})
            << "Unsupported files in the contents list. : blank, Toc\n";
    // The cover is named with what it is, not among the unsupported files.
    const QString gif = tmp.filePath(QStringLiteral("logo.gif"));
    // The bytes are written only if the file opens; the row below expects the program to name the
    // file as a GIF picture, a kind it does not take as a cover.
    QFile gif_file(gif);
    if (gif_file.open(QIODevice::WriteOnly))
        gif_file.write(QByteArray::fromHex("474946383961010001008000000000ffffff21f90401000000002c00000000010001000002"
                                           "02440100003b"));
    gif_file.close();
    QTest::newRow("GIF picture as the cover")
            << with({QStringLiteral("--cover"), gif, sample()})
            << QStringLiteral("Cover : %1 is a GIF picture. A cover is a JPEG or PNG picture or a PDF file.\n").arg(gif);
    // Both problems are told, the contents one first; the cover's file of no known kind is named
    // only under the cover, not among the unsupported rows.
    QTest::newRow("file of no kind as the cover, beside an unsupported row")
            << with({QStringLiteral("--cover"), tmp.path() + QStringLiteral("/notes.xyz"), sample(), QStringLiteral("toc")})
            << QStringLiteral("Unsupported files in the contents list. : toc\n"
                              "Cover : %1/notes.xyz is not a picture. A cover is a JPEG or PNG picture or a PDF file.\n")
                       .arg(tmp.path());
    // Missing rows are listed as given, so a relative name such as gone.md stays relative; the
    // list comes after the missing-title line.
    QTest::newRow("missing content file is listed")
            << without(QStringLiteral("--title"), {tmp.path() + QStringLiteral("/missing.txt"), sample(),
                                                   QStringLiteral("gone.md")})
            << QStringLiteral("Book information is missing. : Title\n"
                              "Missing files in the contents list: %1/missing.txt, gone.md\n").arg(tmp.path());
    // An empty argument list gives the same messages as noArguments.
    QTest::newRow("everything missing")
            << QStringList{}
            << "The contents list is empty.\nBook information is missing. : Title, Author 1, Publisher\n"
               "EPUB file path is empty.\n";
}

void TestCli::validation()
{
    QFETCH(QStringList, args);
    QFETCH(QString, errors);
    const auto r = TestSupport::runCli(args);
    // Every row must fail with exit code 1 and print the version line before its errors.
    QCOMPARE(r.exitCode, 1);
    const QStringList lines = printed(r);
    QVERIFY2(!lines.isEmpty(), qPrintable(r.err));
    QCOMPARE(lines.first(), QStringLiteral("Tavu " TAVU_VERSION));
    // The whole error text is one message, so its last line end is followed by the message's own.
    QCOMPARE(lines.mid(1).join(QLatin1Char('\n')), errors);
}

void TestCli::blankBookInformation_data()
{
    QTest::addColumn<QStringList>("args");      // the texts as options
    QTest::addColumn<QJsonObject>("project");   // else the texts in a project
    QTest::addColumn<QString>("errors");        // empty: the book is made

    // Ends with a newline, as every row's expected error text does, so it matches how
    // blankBookInformation joins the printed lines.
    const QString missing = QStringLiteral("Book information is missing. : %1\n");
    // Replaces the value after one base option, keeping the rest of baseArgs as it is.
    auto option = [this](const QString& name, const QString& value) {
        QStringList args = baseArgs();
        args[args.indexOf(name) + 1] = value;
        return args;
    };
    // The three required texts under the project's "info." keys; each key() row adds or replaces
    // one of them.
    const QJsonObject book{{QStringLiteral("info.title"), QStringLiteral("Book")},
                           {QStringLiteral("info.creator1"), QStringLiteral("Author")},
                           {QStringLiteral("info.publisher"), QStringLiteral("Press")}};
    // QJsonObject::insert replaces a key that is already there, so key("info.title", ...) swaps
    // the title for the blank one instead of adding a second.
    auto key = [&book](const char* name, const QString& value) {
        QJsonObject project = book;
        project.insert(QLatin1String(name), value);
        return project;
    };

    QTest::newRow("title of one space as an option")
            << option(QStringLiteral("--title"), QStringLiteral(" ")) << QJsonObject() << missing.arg("Title");
    QTest::newRow("first creator of a tab as an option")
            << option(QStringLiteral("--creator1"), QStringLiteral("\t")) << QJsonObject() << missing.arg("Author 1");
    QTest::newRow("publisher of an ideographic space as an option")
            << option(QStringLiteral("--publisher"), QStringLiteral("\u3000")) << QJsonObject()
            << missing.arg("Publisher");
    QTest::newRow("title of one space in a project")
            << QStringList() << key("info.title", QStringLiteral(" ")) << missing.arg("Title");
    QTest::newRow("first creator of a tab in a project")
            << QStringList() << key("info.creator1", QStringLiteral("\t")) << missing.arg("Author 1");
    QTest::newRow("publisher of a line end in a project, which becomes a blank")
            << QStringList() << key("info.publisher", QStringLiteral("\r\n")) << missing.arg("Publisher");
    // Characters no reader shows say nothing either.
    QTest::newRow("title of a zero-width space as an option")
            << option(QStringLiteral("--title"), QStringLiteral("\u200B")) << QJsonObject() << missing.arg("Title");
    QTest::newRow("first creator of a word joiner between spaces as an option")
            << option(QStringLiteral("--creator1"), QStringLiteral(" \u2060 ")) << QJsonObject()
            << missing.arg("Author 1");
    QTest::newRow("publisher of a byte-order mark as an option")
            << option(QStringLiteral("--publisher"), QStringLiteral("\uFEFF")) << QJsonObject()
            << missing.arg("Publisher");
    QTest::newRow("title of a tag character outside the BMP in a project")
            << QStringList() << key("info.title", QStringLiteral("\U000E0001")) << missing.arg("Title");
    QTest::newRow("first creator of a soft hyphen in a project")
            << QStringList() << key("info.creator1", QStringLiteral("\u00AD")) << missing.arg("Author 1");
    QTest::newRow("publisher of a Hangul filler and an ideographic space in a project")
            << QStringList() << key("info.publisher", QStringLiteral("\u3164\u3000")) << missing.arg("Publisher");
    // Nor does what the book's XML cannot hold.
    QTest::newRow("title of a noncharacter as an option")
            << option(QStringLiteral("--title"), QStringLiteral("\uFFFF")) << QJsonObject() << missing.arg("Title");
    QTest::newRow("first creator of a noncharacter in a project")
            << QStringList() << key("info.creator1", QStringLiteral("\uFFFE")) << missing.arg("Author 1");
    QTest::newRow("publisher of a noncharacter and a space in a project")
            << QStringList() << key("info.publisher", QStringLiteral("\uFDD0 ")) << missing.arg("Publisher");

    // Optional texts made only of white space must not stop the book: the empty errors column
    // means the book is made, and the test then checks that none of these texts reached the
    // package metadata.
    QTest::newRow("readings, a second creator and a code of white space as options")
            << baseArgs() + QStringList{QStringLiteral("--title-kana"), QStringLiteral(" "),
                                        QStringLiteral("--creator1-kana"), QStringLiteral("\t"),
                                        QStringLiteral("--creator2"), QStringLiteral(" "),
                                        QStringLiteral("--creator2-kana"), QStringLiteral("\u3000"),
                                        QStringLiteral("--publisher-kana"), QStringLiteral("  "),
                                        QStringLiteral("--code"), QStringLiteral(" ")}
            << QJsonObject() << QString();
    // The project form of the row above: each optional key gets a space and a tab.
    QJsonObject optional = book;
    for (const char* name : {"info.titleKana", "info.creator1Kana", "info.creator2", "info.publisherKana",
                             "info.identifier"})
        optional.insert(QLatin1String(name), QStringLiteral(" \t"));
    // The second creator's reading goes with its name.
    optional.insert(QStringLiteral("info.creator2Kana"), QStringLiteral("ヨミ"));
    QTest::newRow("readings, a second creator and an identifier of white space in a project")
            << QStringList() << optional << QString();

    QTest::newRow("readings, a second creator and a code no reader shows as options")
            << baseArgs() + QStringList{QStringLiteral("--title-kana"), QStringLiteral("\u200B"),
                                        QStringLiteral("--creator1-kana"), QStringLiteral("\u00AD"),
                                        QStringLiteral("--creator2"), QStringLiteral("\u2060 "),
                                        QStringLiteral("--creator2-kana"), QStringLiteral("\uFEFF"),
                                        QStringLiteral("--publisher-kana"), QStringLiteral("\u3164"),
                                        QStringLiteral("--code"), QStringLiteral("\U000E0001")}
            << QJsonObject() << QString();
    // A zero-width space and the Mongolian vowel separator, both in the list of characters
    // blankBookInformation counts as not shown.
    QJsonObject invisible = book;
    for (const char* name : {"info.titleKana", "info.creator1Kana", "info.creator2", "info.publisherKana",
                             "info.identifier"})
        invisible.insert(QLatin1String(name), QStringLiteral("\u200B\u180E"));
    invisible.insert(QStringLiteral("info.creator2Kana"), QStringLiteral("ヨミ"));
    QTest::newRow("readings, a second creator and an identifier no reader shows in a project")
            << QStringList() << invisible << QString();
    // Noncharacters in optional texts are dropped as blank texts are, and the book is still made
    // and passes the check.
    QTest::newRow("readings, a second creator and a code of noncharacters as options")
            << baseArgs() + QStringList{QStringLiteral("--title-kana"), QStringLiteral("\uFFFF"),
                                        QStringLiteral("--creator1-kana"), QStringLiteral("\uFFFE"),
                                        QStringLiteral("--creator2"), QStringLiteral("\uFDD0"),
                                        QStringLiteral("--publisher-kana"), QStringLiteral(" \uFFFF"),
                                        QStringLiteral("--code"), QStringLiteral("\uFDEF")}
            << QJsonObject() << QString();
}

// A text of white space and characters no reader shows alone is an empty one
// on every road: a required one is missing, an optional one is left out of
// the book, which passes the check.
void TestCli::blankBookInformation()
{
    QFETCH(QStringList, args);
    QFETCH(QJsonObject, project);
    QFETCH(QString, errors);
    // Each row gets its own folder, so a book made by one row cannot spoil the absence check of
    // another.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString book = dir.filePath(QStringLiteral("blank.epub"));
    // For a project row the manuscript is copied beside the project, and both the output path and
    // the row are relative names; the test expects the book at book, in the same folder.
    if (!project.isEmpty()) {
        QVERIFY(QFile::copy(sample(), dir.filePath(QStringLiteral("ch.txt"))));
        project.insert(QStringLiteral("making.epubPath"), QStringLiteral("blank.epub"));
        project.insert(QStringLiteral("contents"), QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("ch.txt")}}});
        QFile file(dir.filePath(QStringLiteral("blank.tavu")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QJsonDocument(project).toJson()) > 0);
        file.close();
        // Project rows run only from the project, so their args column is ignored.
        args = QStringList{QStringLiteral("--tavu-file"), file.fileName()};
    } else {
        // Option rows write into this row's folder and add the sample as the only content.
        args[args.indexOf(QStringLiteral("--output")) + 1] = book;
        args << sample();
    }
    const auto r = TestSupport::runCli(args);
    const QStringList lines = printed(r);
    if (!errors.isEmpty()) {
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(lines.mid(1).join(QLatin1Char('\n')), errors);
        // A refused run must leave no book behind.
        QVERIFY(!QFile::exists(book));
        return;
    }
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QDomDocument opf;
    QVERIFY(opf.setContent(TestSupport::readBook(book).value(QStringLiteral("item/standard.opf")), true));
    const QDomElement metadata = opf.documentElement().firstChildElement(QStringLiteral("metadata"));
    // Something a reader shows: more than white space and the invisible
    // characters the rows give.
    const QString invisible = QStringLiteral("\u200B\u00AD\u2060\uFEFF\u3164\u180E");
    // Surrogate halves are never counted as shown, so a character outside the BMP, such as the tag
    // character in one row, cannot pass by its halves.
    const auto shown = [&invisible](const QString& text) {
        for (const QChar c : text) {
            if (!c.isSpace() && !invisible.contains(c) && !c.isSurrogate())
                return true;
        }
        return false;
    };
    QStringList names;
    for (QDomElement e = metadata.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        names << e.tagName();
        // Elements with a "name" attribute are skipped; every other metadata element must carry
        // text a reader shows, so a blank optional text that got into the package fails here,
        // named by its tag and property.
        if (!e.hasAttribute(QStringLiteral("name")))
            QVERIFY2(shown(e.text()), qPrintable(e.tagName() + e.attribute(QStringLiteral("property"))));
    }
    // One creator only: a blank second creator is left out, not written empty. One identifier is
    // kept even when the code or identifier given was blank.
    QCOMPARE(names.count(QStringLiteral("creator")), 1);
    QCOMPARE(names.count(QStringLiteral("identifier")), 1);
    // Leaving the blank texts out must still give a book that passes the check.
    TAVU_VERIFY_EPUBCHECK(book);
}

// Each row names a file whose bytes are not valid UTF-8. The shown column is how the program
// prints the name, each bad byte written as \x and two upper-case hex digits, e.g. 0xFF as \xFF.
void TestCli::namesOutsideTheSystemsEncodingRefused_data()
{
    QTest::addColumn<QString>("option");  // the odd argument's option; none: a content file
    QTest::addColumn<QByteArray>("name");  // in the test's folder, as the file system holds it
    QTest::addColumn<QString>("shown");

    // The manuscript really exists under the odd name, so its refusal cannot be a missing-file
    // error.
    QTest::newRow("manuscript whose name is not UTF-8, though it is there")
            << QString() << QByteArray("ch\xff.txt") << "ch\\xFF.txt";
    // The out folder exists; only the book's name is odd, and the test later checks that nothing
    // was written into the folder.
    QTest::newRow("output named with the byte 0xFF")
            << QStringLiteral("--output") << QByteArray("out/book\xff.epub") << "out/book\\xFF.epub";
    QTest::newRow("cover whose name is Latin-1, not UTF-8")
            << QStringLiteral("--cover") << QByteArray("caf\xe9.png") << "caf\\xE9.png";
}

// Names are read as the file system holds them or refused, saying why: none
// is taken with U+FFFD in place of its bytes, to be "missing" or written
// under another name.
void TestCli::namesOutsideTheSystemsEncodingRefused()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    // The path is built as raw bytes, since the odd byte would be lost in a QString.
    const QByteArray odd = QFile::encodeName(dir.path()) + '/' + name;
    // For all rows but --output the file is made first, so the run can only fail on its name,
    // never because the file is absent.
    if (option != QLatin1String("--output")) {
        QFile source(sample());
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        // The POSIX open call takes the raw byte path; O_EXCL makes it fail if a file of that name
        // is already there.
        const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
    // The odd bytes cannot pass through a QString: the shell writes them.
    QString escaped;
    // Bytes below 0x80 are kept as they are; any other byte becomes a backslash and three octal
    // digits for printf, e.g. 0xFF becomes \377 and 0xE9 becomes \351.
    for (char byte : name)
        escaped += uchar(byte) < 0x80 ? QString(QLatin1Char(byte)) : QStringLiteral("\\%1").arg(uchar(byte), 3, 8, QLatin1Char('0'));
    // The odd argument goes after all the others: the option, if there is one, then the path
    // printf builds from TAVU_TEST_DIR and the escaped name. With no option, %1 is empty and the
    // path is a content row.
    const QStringList wrapper = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                 QStringLiteral("exec \"$0\" \"$@\" %1 \"$(printf '%s/%2' \"$TAVU_TEST_DIR\")\"")
                                         .arg(option, escaped)};
    QStringList args = baseArgs();
    // For --output the base output pair is cut off, being last in baseArgs, so the only output is
    // the odd one the shell appends.
    if (option == QLatin1String("--output"))
        args = args.mid(0, args.indexOf(option));
    args << sample();
    // LC_ALL=C.UTF-8 makes UTF-8 the system's encoding the message names; TAVU_TEST_DIR hands the
    // folder to the shell.
    const auto r = TestSupport::runCliThrough(
            wrapper, args, {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("TAVU_TEST_DIR=") + dir.path()});
    QCOMPARE(r.exitCode, 1);
    // The odd argument's place, counted from 1: the base arguments and the sample, then one more
    // for the path, or two when an option comes first. E.g. with --cover, args has 9 entries,
    // --cover is the 10th argument and the path the 11th.
    const int index = args.size() + (option.isEmpty() ? 1 : 2);
    QCOMPARE(printed(r),
             (QStringList{QStringLiteral("Argument %1 is not valid UTF-8, the system's encoding: %2/%3")
                                  .arg(index)
                                  .arg(dir.path(), shown),
                          QStringLiteral("A file of such a name can be neither found nor written under it: rename "
                                         "the file, or give the argument in UTF-8.")}));
    // The out folder must stay empty: no book was written under any name.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestCli::leadingByteOrderMarkTaken_data()
{
    QTest::addColumn<QString>("option");  // the argument that begins with U+FEFF; none: the manuscript; "TOC" a row
    QTest::addColumn<QString>("value");   // what follows the mark, for an option's value

    QTest::newRow("title beginning with a byte-order mark is taken without it") << QStringLiteral("--title") << "Book";
    QTest::newRow("manuscript whose name begins with one is found under that name") << QString() << QString();
    QTest::newRow("book whose name begins with one is written under that name") << QStringLiteral("--output")
                                                                                << QString();
    // A word an option takes is taken without the mark too, as a text is.
    QTest::newRow("language beginning with one is taken without it") << QStringLiteral("--language") << "en";
    QTest::newRow("page direction beginning with one is taken without it") << QStringLiteral("--page-direction")
                                                                           << "left";
    QTest::newRow("PDF image size beginning with one is taken without it") << QStringLiteral("--pdf-image-size")
                                                                           << "3";
    // With the mark in front, TOC is still the special contents row, which the test checks by the
    // contents-page line.
    QTest::newRow("contents row beginning with one is a contents page") << QStringLiteral("TOC") << "TOC";
}

// An argument that begins with U+FEFF is valid UTF-8 and taken: a text of
// the book without the mark, which is no part of it, a file name as
// written, for without it the name is another file's.
void TestCli::leadingByteOrderMarkTaken()
{
    QFETCH(QString, option);
    QFETCH(QString, value);
    // The byte-order mark, U+FEFF, put in front of exactly one argument per row.
    const QString mark(QChar(0xFEFF));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Names relative to the folder the program runs in, so that the mark
    // begins the argument.
    QStringList args = baseArgs();
    QString book = QStringLiteral("book.epub");
    QString manuscript = QStringLiteral("ch.txt");
    // One place gets the mark: the book's name, the manuscript's name, an extra contents row, the
    // value of a base option, or a new option added with its value.
    if (option == QLatin1String("--output"))
        book.prepend(mark);
    else if (option.isEmpty())
        manuscript.prepend(mark);
    else if (option == QLatin1String("TOC"))
        args << mark + value;
    else if (args.contains(option))
        args[args.indexOf(option) + 1] = mark + value;
    else
        args << option << mark + value;
    // The manuscript is made under the name that starts with the mark, so the run can only succeed
    // if that name is used as written.
    QVERIFY(QFile::copy(sample(), dir.filePath(manuscript)));
    args[args.indexOf(QStringLiteral("--output")) + 1] = book;
    args << manuscript;
    // Runs in the test folder, so relative names are the whole argument and the mark begins it.
    const auto r = TestSupport::runCli(args, {}, dir.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    book = dir.filePath(book);
    QVERIFY(QFile::exists(book));
    // If the mark had been stripped from the output name, the book would be at book.epub.
    if (option == QLatin1String("--output"))
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("book.epub"))));
    QDomDocument opf;
    QVERIFY(opf.setContent(TestSupport::readBook(book).value(QStringLiteral("item/standard.opf")), true));
    const QDomElement metadata = opf.documentElement().firstChildElement(QStringLiteral("metadata"));
    // The title is "Book" in every row, so in the --title row this shows the mark was dropped from
    // the text.
    QCOMPARE(metadata.firstChildElement(QStringLiteral("title")).text(), QStringLiteral("Book"));
    // Other rows keep the default language ja. The page direction "left" is written as "ltr" in
    // the spine, and the default "right" as "rtl".
    QCOMPARE(metadata.firstChildElement(QStringLiteral("language")).text(),
             option == QLatin1String("--language") ? value : QStringLiteral("ja"));
    const QDomElement spine = opf.documentElement().firstChildElement(QStringLiteral("spine"));
    QCOMPARE(spine.attribute(QStringLiteral("page-progression-direction")),
             option == QLatin1String("--page-direction") ? QStringLiteral("ltr") : QStringLiteral("rtl"));
    // The contents page is converted only in the row whose TOC, with its mark, was still taken as
    // special.
    QCOMPARE(printed(r).count(QStringLiteral("Converting the contents page...")),
             option == QLatin1String("TOC") ? 1 : 0);
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestCli::runsWithoutDisplay()
{
    // The run is given the three display variable names; with no arguments it must still start and
    // reach validation, printing the version and the first error.
    const auto r = TestSupport::runCli({}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                                            QStringLiteral("WAYLAND_DISPLAY")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(printed(r).value(0), QStringLiteral("Tavu " TAVU_VERSION));
    QCOMPARE(printed(r).value(1), QStringLiteral("The contents list is empty."));
}

void TestCli::tocTwiceMakesOneContentsPage()
{
    // Two TOC rows give one contents page, and the second TOC is not reported as a row that cannot
    // be converted.
    const auto r = TestSupport::runCli(baseArgs() + QStringList{QStringLiteral("TOC"), QStringLiteral("TOC"), sample()});
    const QStringList lines = printed(r);
    QVERIFY2(lines.contains(QStringLiteral("Making ...")), qPrintable(r.err));
    QCOMPARE(lines.count(QStringLiteral("Converting the contents page...")), 1);
    QCOMPARE(lines.count(QStringLiteral("Contents level : 1")), 1);
    QVERIFY(!lines.contains(QStringLiteral("Cannot convert : TOC")));
    // The manuscript row is converted exactly once.
    QCOMPARE(lines.count(QStringLiteral("Start convert... : %1").arg(sample())), 1);
}

void TestCli::reportHeader()
{
    // The writing mode is given as "vertical_lr" with an underscore, and the report must show it
    // as "vertical-lr"; --deny-spread must show as "AllowSpread:0".
    const QStringList args = baseArgs() + QStringList{
        QStringLiteral("--title-kana"), QStringLiteral("ブック"), QStringLiteral("--creator2"), QStringLiteral("Second"),
        QStringLiteral("--code"), QStringLiteral("urn:isbn:9780000000000"), QStringLiteral("--page-direction"),
        QStringLiteral("left"), QStringLiteral("--char-direction"), QStringLiteral("horizontal"),
        QStringLiteral("--writing-mode"), QStringLiteral("vertical_lr"), QStringLiteral("--deny-spread"),
        QStringLiteral("--cover"), picture(), sample()};
    const auto r = TestSupport::runCli(args);
    const QStringList lines = printed(r);
    // "Making ..." must be the second line, right after the version; giving a cover keeps the
    // no-cover warning from coming before it.
    const int at = lines.indexOf(QStringLiteral("Making ..."));
    QVERIFY2(at == 1, qPrintable(r.err));
    const QStringList expected = {
        QStringLiteral("----- Making Info -------------------------"),
        QStringLiteral("Generator:Tavu " TAVU_VERSION),
        QStringLiteral("Date:"),
        QStringLiteral("Output:") + outputPath(),
        QStringLiteral("----- Book Info -------------------------"),
        QStringLiteral("Title:Book"),
        QStringLiteral("Title(Kana):ブック"),
        QStringLiteral("Creator1:Author"),
        QStringLiteral("Creator1(Kana):"),
        QStringLiteral("Creator2:Second"),
        QStringLiteral("Creator2(Kana):"),
        QStringLiteral("Publisher:Press"),
        QStringLiteral("Publisher(Kana):"),
        QStringLiteral("Language:ja"),
        QStringLiteral("Identifier:urn:isbn:9780000000000"),
        QStringLiteral("----- Book Spec -------------------------"),
        QStringLiteral("PageProgressionDirection:left"),
        QStringLiteral("TextFlowDirection:horizontal"),
        QStringLiteral("BookLayout:reflowable"),
        QStringLiteral("PrimaryWritingMode:vertical-lr"),
        QStringLiteral("AllowSpread:0"),
        QStringLiteral("----- Detail -------------------------"),
        QStringLiteral("Start..."),
        QStringLiteral("Making temporary folder..."),
    };
    // The report must hold at least the expected lines after "Making ...", or the loop below would
    // read past its end.
    QVERIFY2(lines.size() > at + expected.size(), qPrintable(r.err));
    for (int i = 0; i < expected.size(); i++) {
        const QString line = lines.at(at + 1 + i);
        // The date changes with each run, so it is matched only by its form, year/month/day
        // hours:minutes.
        if (expected.at(i) == QLatin1String("Date:"))
            QVERIFY2(QRegularExpression(QStringLiteral("^Date:\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d$")).match(line).hasMatch(),
                     qPrintable(line));
        else
            QCOMPARE(line, expected.at(i));
    }
}

void TestCli::missingTemplate()
{
    // A copy of the program in a folder without template.zip beside it.
    QTemporaryDir lonely;
    const QString copy = lonely.path() + QStringLiteral("/tavu-cli");
    QVERIFY(QFile::copy(TestSupport::cliPath(), copy));
    // The shared output book is removed first, so its absence at the end shows that the failing
    // run wrote none.
    QFile::remove(outputPath());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The process is started by hand to run the lonely copy instead of the built program; the
    // offscreen platform lets it run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(copy, baseArgs() << QStringLiteral("BLANK"));
    // The run is given up to a minute to finish.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'));
    // The template is looked for right after the temporary folder is made; its absence ends the
    // run with error 1 before any row, here a BLANK row, is converted.
    const int at = lines.indexOf(QStringLiteral("Making temporary folder..."));
    QVERIFY(at > 0);
    QCOMPARE(lines.value(at + 1), QStringLiteral("Missing template archive file(template.zip). Please reinstall Tavu."));
    QCOMPARE(lines.value(at + 2), QStringLiteral("Fail(error:1)"));
    QVERIFY(!lines.contains(QStringLiteral("Converting a blank page...")));
    QVERIFY(!QFile::exists(outputPath()));
}

void TestCli::pictureBook()
{
    // A book of pictures and special rows only: a cover, a contents page, the picture as a page
    // and a blank page, with no text.
    const QString output = tmp.path() + QStringLiteral("/pictures.epub");
    const auto r = TestSupport::runCli(QStringList{QStringLiteral("--title"), QStringLiteral("Pictures"),
                                                   QStringLiteral("--creator1"), QStringLiteral("Author"),
                                                   QStringLiteral("--publisher"), QStringLiteral("Press"),
                                                   QStringLiteral("--output"), output, QStringLiteral("--cover"),
                                                   picture(), QStringLiteral("TOC"), picture(), QStringLiteral("BLANK")});
    const QStringList lines = printed(r);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(lines.last(), QStringLiteral("Complete"));
    // The driver's own lines for each row, in order.
    const QStringList rows = {
        QStringLiteral("Start convert... : ") + picture(),
        QStringLiteral("Cover : yes"),
        QStringLiteral("Page spread : Center"),
        QStringLiteral("Converting the contents page..."),
        QStringLiteral("Contents level : 1"),
        QStringLiteral("Start convert... : ") + picture(),
        QStringLiteral("Cover : no"),
        QStringLiteral("Heading level : 0"),
        QStringLiteral("Image handling : None"),
    };
    // The row lines must appear in one unbroken run in this order, starting with the cover's.
    const int first = lines.indexOf(rows.first());
    QVERIFY2(first > 0, qPrintable(r.err));
    QCOMPARE(lines.mid(first, rows.size()), rows);
    // Every stage of writing and packing the book must have run.
    for (const QString& stage : {QStringLiteral("Converting a blank page..."), QStringLiteral("Updating bookmark link..."),
                                 QStringLiteral("Making item/navigation-documents.xhtml..."),
                                 QStringLiteral("Making item/standard.opf..."),
                                 QStringLiteral("Making style/style-tavu.css..."), QStringLiteral("Archiving file..."),
                                 QStringLiteral("Checking file format...")})
        QVERIFY2(lines.contains(stage), qPrintable(stage));
    // No Kindle file is asked for, so the Kindle conversion step must not run.
    QVERIFY(!lines.contains(QStringLiteral("Converting file format to kindle store...")));
    QVERIFY(QFile::exists(output));
    TAVU_VERIFY_EPUBCHECK(output);
}

void TestCli::errorStopsBeforePackaging()
{
    // A missing picture is listed by validation but does not block; the page
    // writer's error then stops the run before anything is packed.
    const QString missing = tmp.path() + QStringLiteral("/gone.png");
    // The shared output book is removed first so that its absence at the end means anything.
    QFile::remove(outputPath());
    const auto r = TestSupport::runCli(baseArgs() << missing);
    QCOMPARE(r.exitCode, 1);
    const QStringList lines = printed(r);
    QVERIFY2(lines.contains(QStringLiteral("Making ...")), qPrintable(r.err));
    QVERIFY2(lines.contains(QStringLiteral("Problems were found during the conversion.")), qPrintable(r.err));
    // The line that sums the problem up is no second problem.
    QCOMPARE(lines.last(), QStringLiteral("Fail(error:1)"));
    // No later stage runs: the link update and the archive step are absent, and so is the book.
    QVERIFY(!lines.contains(QStringLiteral("Updating bookmark link...")));
    QVERIFY(!lines.contains(QStringLiteral("Archiving file...")));
    QVERIFY(!QFile::exists(outputPath()));
}

void TestCli::loadedValueNotOverriddenByDefault()
{
    // The project says "up", which validation refuses: the refusal shows that the
    // option's default "right" did not replace the loaded value.
    const QString project = tmp.path() + QStringLiteral("/order.tavu");
    QFile file(project);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The project is valid except for the direction, and has no rows; the sample is given on the
    // command line.
    file.write("{\n  \"spec.pageProgressionDirection\": \"up\",\n  \"info.title\": \"Loaded\",\n"
               "  \"info.creator1\": \"A\",\n  \"info.publisher\": \"P\",\n  \"contents\": []\n}\n");
    file.close();

    const auto loaded = TestSupport::runCli({QStringLiteral("--tavu-file"), project, QStringLiteral("--output"),
                                             outputPath(), sample()});
    // The project must load; the refusal below must come from its value, not from a failed load.
    QVERIFY2(!joined(loaded).contains(QStringLiteral("Invalid tavu file : ")), qPrintable(loaded.err));
    QCOMPARE(loaded.exitCode, 1);
    QVERIFY2(joined(loaded).contains(QStringLiteral("Page progression direction : 'up' is not a valid value.")),
             qPrintable(loaded.err));

    // An option the user typed does override it.
    const auto typed = TestSupport::runCli({QStringLiteral("--tavu-file"), project, QStringLiteral("--page-direction"),
                                            QStringLiteral("right"), QStringLiteral("--output"), tmp.path(), sample()});
    // The output path is a folder so this run still fails, but on the path only, which shows the
    // typed direction replaced the project's "up".
    QVERIFY(!joined(typed).contains(QStringLiteral("Page progression direction")));
    QVERIFY(joined(typed).contains(QStringLiteral("EPUB file path is a folder : ") + tmp.path()));
}

void TestCli::sevenZipFoundOrNamed_data()
{
    QTest::addColumn<QString>("path");      // PATH of the run; empty keeps the test's own
    QTest::addColumn<bool>("carried");      // the sound reaches the book
    QTest::addColumn<QString>("warning");   // a line naming what is missing, or empty

    // The test's own PATH is kept, and the row is skipped unless 7z is on it or at
    // /usr/local/bin/7z.
    QTest::newRow("7-Zip found where the desktop program looks") << QString() << true << QString();
    // No "which" on the path: nothing is found.
    QTest::newRow("no 7-Zip anywhere") << QStringLiteral("/nonexistent") << false
                                      << QStringLiteral("The embedded object word/embeddings/oleObject1.bin is left out: "
                                                        "no 7-Zip program was found; set its path.");
}

void TestCli::sevenZipFoundOrNamed()
{
    QFETCH(QString, path);
    QFETCH(bool, carried);
    QFETCH(QString, warning);
    // Only the row that keeps the test's PATH needs 7z; the other row sets a PATH on which nothing
    // can be found.
    if (path.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("7z")).isEmpty()
        && !QFile::exists(QStringLiteral("/usr/local/bin/7z")))
        QSKIP("7z is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Ten header bytes and 4000 zero bytes, packed as song.mp3 in an Ole10Native stream of a
    // compound file, which is put into the document as an embedded package object.
    QByteArray sound("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
    sound += QByteArray(4000, '\0');
    CompoundFileWriter compound;
    compound.addStream(QStringLiteral("\x01Ole10Native"), CompoundFileWriter::ole10Native("song.mp3", sound));
    DocxBuilder docx;
    docx.setPart("word/embeddings/oleObject1.bin", compound.bytes());
    docx.addRelationship("rIdOle", "oleObject", "embeddings/oleObject1.bin");
    // The object element names the embedding by the relationship id rIdOle added above, so the two
    // must match.
    docx.setBody(DocxBuilder::paragraph("A chapter with a sound.")
                 + QStringLiteral("<w:p><w:r><w:object><o:OLEObject Type=\"Embed\" ProgID=\"Package\" ShapeID=\"o1\" "
                                  "DrawAspect=\"Icon\" ObjectID=\"_1\" r:id=\"rIdOle\"/></w:object></w:r></w:p>"));
    QVERIFY(docx.write(dir.filePath("sound.docx")));
    const QString book = dir.filePath("sound.epub");
    QStringList env;
    if (!path.isEmpty())
        env << QStringLiteral("PATH=") + path;
    const auto r = TestSupport::runCli(QStringList{"--title", "Book", "--creator1", "Author", "--publisher", "Press",
                                                   "--output", book, dir.filePath("sound.docx")},
                                       env);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);
    bool has_sound = false;
    // The sound is carried only if some entry of the book ends in .mp3.
    for (const QString& name : TestSupport::readBook(book).keys())
        has_sound = has_sound || name.endsWith(QLatin1String(".mp3"));
    QCOMPARE(has_sound, carried);
    // Only the row without 7z expects a warning; it must name the object left out and say to set
    // the program's path.
    if (!warning.isEmpty())
        QVERIFY2(printed(r).contains(warning), qPrintable(r.err));
}

void TestCli::outputCheckedBeforeConverting_data()
{
    QTest::addColumn<QString>("folder");    // where the book goes; "fifo" for a FIFO as the book
    QTest::addColumn<QString>("message");

    // Nothing may be made in /proc, not even by root.
    QTest::newRow("folder that takes no file") << QStringLiteral("/proc")
                                               << QStringLiteral("The output folder cannot be written : /proc");
    QTest::newRow("read-only folder") << QStringLiteral("read-only")
                                      << QStringLiteral("The output folder cannot be written : %1");
    // The book path is a FIFO; the message names the path and says only an EPUB book is replaced.
    QTest::newRow("FIFO as the book")
            << QStringLiteral("fifo")
            << QStringLiteral("EPUB file path is not a regular file : %1 Only an EPUB book is replaced; choose another path.");
}

void TestCli::outputCheckedBeforeConverting()
{
    QFETCH(QString, folder);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString book;
    // The command is kept as a list, so the root case can put a wrapper in front of the program.
    QStringList program{TestSupport::cliPath()};
    if (folder == QLatin1String("fifo")) {
        book = dir.filePath(QStringLiteral("book.epub"));
        // mkfifo makes the named pipe at the book's path, and the expected message is given that
        // path.
        QCOMPARE(mkfifo(QFile::encodeName(book).constData(), 0600), 0);
        message = message.arg(book);
    } else if (folder == QLatin1String("read-only")) {
        // An effective user id of 0 means the test runs as root.
        if (geteuid() == 0) {
            // Root passes over permissions; without that power it meets them as anyone does.
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty())
                QSKIP("setpriv (util-linux) is missing: a run as root cannot be made to meet permissions");
            const QString powers = QStringLiteral("-dac_override,-dac_read_search");
            // setpriv drops the two capabilities that let root pass over file permissions, from
            // both the inheritable and the bounding sets, before it runs the program.
            program = QStringList{setpriv, QStringLiteral("--inh-caps=") + powers,
                                  QStringLiteral("--bounding-set=") + powers, QStringLiteral("--")}
                      + program;
        }
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(locked));
        // Owner read and execute but no write: the folder can be listed and entered, but no file
        // can be made in it.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        book = locked + QStringLiteral("/book.epub");
        message = message.arg(locked);
    } else {
        // For /proc the book goes straight into that folder, and its message takes no argument.
        book = folder + QStringLiteral("/tavu-book.epub");
    }
    QStringList args = baseArgs();
    args[args.indexOf(QStringLiteral("--output")) + 1] = book;
    // A FIFO as the book would hold the run for ever: the test gives up in time.
    args << sample();
    QProcess process;
    // The process is started by hand so that a run that hangs can be killed.
    process.start(program.first(), program.mid(1) + args);
    QVERIFY(process.waitForStarted(30000));
    const bool ended = process.waitForFinished(60000);
    // A run still going after a minute is killed; the test then fails on "ended", showing what was
    // printed.
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(ended, qPrintable(err));
    QCOMPARE(process.exitCode(), 1);
    const QStringList lines = err.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(message), qPrintable(err));
    // Found before any row is converted.
    QVERIFY2(!err.contains(QStringLiteral("Start convert...")), qPrintable(err));
    // The test folder may hold at most one entry, the locked folder or the FIFO, so no temporary
    // book was left there.
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() <= 1);
}

void TestCli::coverOpensAProjectsBook_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("rows");  // the project's rows; the picture by its name

    QTest::newRow("reflowable book, the cover listed first in the contents")
            << "reflowable" << QStringList{QStringLiteral("TOC"), QStringLiteral("sample.txt")};
    // A fixed-layout book whose blank row must become a picture of the cover's 120x180 shape.
    QTest::newRow("fixed-layout book, a blank page of the cover's shape")
            << "prepaginated" << QStringList{QStringLiteral("BLANK"), QStringLiteral("picture.png")};
}

// The cover given on the command line opens the book also when the rows come
// from a project, as it does when they come from the command line.
void TestCli::coverOpensAProjectsBook()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, rows);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(sample(), dir.filePath(QStringLiteral("sample.txt"))));
    QVERIFY(QFile::copy(picture(), dir.filePath(QStringLiteral("picture.png"))));
    // Of a shape no other page of the book has.
    const QSize cover_size(120, 180);
    QImage cover(cover_size, QImage::Format_RGB32);
    cover.fill(Qt::darkCyan);
    QVERIFY(cover.save(dir.filePath(QStringLiteral("cover.png"))));

    QString contents;
    for (const QString& row : rows) {
        const int type = row == QLatin1String("TOC") ? 4 : row == QLatin1String("BLANK") ? 0 : 999;
        // Entries are joined by a comma and a space; the first gets no separator.
        contents += QStringLiteral("%1{\"path\": \"%2\", \"type\": %3}")
                        .arg(contents.isEmpty() ? QString() : QStringLiteral(", "), row).arg(type);
    }
    const QString project = dir.filePath(QStringLiteral("book.tavu"));
    QFile file(project);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("{\"info.title\": \"Covered\", \"info.creator1\": \"A\", \"info.publisher\": \"P\",\n"
                              " \"spec.layout\": \"%1\", \"making.epubPath\": \"book.epub\", \"contents\": [%2]}\n")
                   .arg(layout, contents).toUtf8());
    file.close();

    const QString book = dir.filePath(QStringLiteral("book.epub"));
    // The book's path comes from the project, and the cover only from the command line.
    const auto r = TestSupport::runCli({QStringLiteral("--tavu-file"), project, QStringLiteral("--cover"),
                                        dir.filePath(QStringLiteral("cover.png"))});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    const QHash<QString, QByteArray> entries = TestSupport::readBook(book);
    const QString navigation = QString::fromUtf8(entries.value(QStringLiteral("item/navigation-documents.xhtml")));
    // Only the text from the toc nav on is searched, so the first href found is the contents'
    // first entry, which must be the cover page.
    const QString toc = navigation.mid(navigation.indexOf(QLatin1String("epub:type=\"toc\"")));
    const QRegularExpressionMatch first = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(toc);
    QVERIFY2(first.hasMatch(), qPrintable(navigation));
    QCOMPARE(first.captured(1), QStringLiteral("xhtml/p-cover.xhtml"));

    // Blank pages of a fixed-layout book are pictures: each takes the cover's shape.
    int blank_pages = 0;
    // Every .jpg under item/image/ is taken as a blank page and must have the cover's 120x180
    // size; their number must equal the BLANK rows, one in the fixed-layout row and none in the
    // reflowable one.
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (!it.key().startsWith(QLatin1String("item/image/")) || !it.key().endsWith(QLatin1String(".jpg")))
            continue;
        ++blank_pages;
        QCOMPARE(QImage::fromData(it.value()).size(), cover_size);
    }
    QCOMPARE(blank_pages, rows.count(QStringLiteral("BLANK")));
}

void TestCli::warningsToldBeforeMaking_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("warnings");

    const QString cover = QStringLiteral("--cover");
    // Without --cover the book warns that it has no cover page.
    QTest::newRow("book without a cover")
            << QStringList{sample()} << QStringList{QStringLiteral("The book has no cover page. A store may require one.")};
    QTest::newRow("hyperlinks switched on")
            << QStringList{QStringLiteral("--enable-hyperlink"), cover, picture(), sample()}
            << QStringList{QStringLiteral("External links are enabled. A store may reject them.")};
    // A pre-paginated book with a TOC row gets a reflowable contents page, and this is told as a
    // warning.
    QTest::newRow("pre-paginated book with a contents page")
            << QStringList{QStringLiteral("--book-layout"), QStringLiteral("prepaginated"), cover, picture(),
                           QStringLiteral("TOC"), picture()}
            << QStringList{QStringLiteral("The pre-paginated book has reflowable pages.")};
    // Two warnings come in a fixed order: the missing cover first, then the links.
    QTest::newRow("pre-paginated book without a cover, with hyperlinks")
            << QStringList{QStringLiteral("--book-layout"), QStringLiteral("prepaginated"),
                           QStringLiteral("--enable-hyperlink"), picture()}
            << QStringList{QStringLiteral("The book has no cover page. A store may require one."),
                           QStringLiteral("External links are enabled. A store may reject them.")};
    // A cover, no links and a reflowable book: nothing is warned of, so "Making ..." comes right
    // after the version line.
    QTest::newRow("nothing to warn of") << QStringList{cover, picture(), sample()} << QStringList();
}

// What the book will lack or leave out is told once, before it is made.
void TestCli::warningsToldBeforeMaking()
{
    QFETCH(QStringList, extra);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString book = dir.filePath(QStringLiteral("book.epub"));
    QStringList args = baseArgs();
    args[args.indexOf(QStringLiteral("--output")) + 1] = book;
    const auto r = TestSupport::runCli(args + extra);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QStringList lines = printed(r);
    const int making = lines.indexOf(QStringLiteral("Making ..."));
    QVERIFY2(making > 0, qPrintable(r.err));
    QCOMPARE(lines.first(), QStringLiteral("Tavu " TAVU_VERSION));
    // The lines between the version and "Making ..." must be exactly the row's warnings, in order.
    QCOMPARE(lines.mid(1, making - 1), warnings);
    // No warning may be told a second time later in the run.
    for (const QString& warning : qAsConst(warnings))
        QCOMPARE(lines.count(warning), 1);
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestCli::imageMapToldAsTheBookHoldsIt_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("kept");

    QTest::newRow("reflowable book leaves the map out, and says so") << "reflowable" << false;
    QTest::newRow("pre-paginated book keeps the map") << "prepaginated" << true;
}

// An image map set in the desktop program reaches the book only when it is
// pre-paginated; the command line says which, in the warning and the report.
void TestCli::imageMapToldAsTheBookHoldsIt()
{
    QFETCH(QString, layout);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Three plain pictures of one size in different colours: the cover, the page that holds the
    // map, and the map's link target.
    QImage page(200, 300, QImage::Format_RGB32);
    const QList<QPair<QString, QColor>> pictures = {{QStringLiteral("cover.png"), Qt::darkBlue},
                                                    {QStringLiteral("map.png"), Qt::darkGreen},
                                                    {QStringLiteral("target.png"), Qt::darkRed}};
    for (const auto& picture : pictures) {
        page.fill(picture.second);
        QVERIFY(page.save(dir.filePath(picture.first)));
    }
    const QString project = dir.filePath(QStringLiteral("book.tavu"));
    QFile file(project);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The map on map.png has one area, 50 by 50 at (10, 20), linking to target.png; only
    // spec.layout changes between rows.
    file.write(QStringLiteral(
                       "{\"info.title\": \"Mapped\", \"info.creator1\": \"A\", \"info.publisher\": \"P\",\n"
                       " \"spec.layout\": \"%1\", \"making.epubPath\": \"book.epub\", \"contents\": [\n"
                       "  {\"path\": \"cover.png\", \"type\": 3, \"cover\": true},\n"
                       "  {\"path\": \"map.png\", \"type\": 3, \"imageMap\": [{\"rect.x\": 10, \"rect.y\": 20,\n"
                       "   \"rect.width\": 50, \"rect.height\": 50, \"linkPath\": \"target.png\"}]},\n"
                       "  {\"path\": \"target.png\", \"type\": 3}]}\n")
                       .arg(layout)
                       .toUtf8());
    file.close();

    const auto r = TestSupport::runCli({QStringLiteral("--tavu-file"), project});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QStringList lines = printed(r);
    const QString warning = QStringLiteral("Image maps are kept only in pre-paginated books; this book leaves them out.");
    const int making = lines.indexOf(QStringLiteral("Making ..."));
    QVERIFY2(making > 0, qPrintable(r.err));
    QCOMPARE(lines.mid(1, making - 1), kept ? QStringList() : QStringList{warning});
    QCOMPARE(lines.count(warning), kept ? 0 : 1);

    // The report names the area as (x, y, width, height) and the target's full path; a reflowable
    // book adds that the area is left out.
    const QString area = QStringLiteral("Image map : (10, 20, 50, 50) : ") + dir.filePath(QStringLiteral("target.png"));
    const QString left_out = area + QStringLiteral(" : left out, as the book is not pre-paginated");
    QCOMPARE(lines.contains(area), kept);
    QCOMPARE(lines.contains(left_out), !kept);

    const QString book = dir.filePath(QStringLiteral("book.epub"));
    TAVU_VERIFY_EPUBCHECK(book);
    int areas = 0;
    const QHash<QString, QByteArray> entries = TestSupport::readBook(book);
    // Each "<rect " in the book's pages counts as one map area: one for the pre-paginated book,
    // none for the reflowable one.
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (it.key().endsWith(QLatin1String(".xhtml")))
            areas += it.value().count("<rect ");
    }
    QCOMPARE(areas, kept ? 1 : 0);
}

void TestCli::coverRowOpensTheContents_data()
{
    QTest::addColumn<QStringList>("rows");  // "cover.png" and "cover.pdf" are ticked as the cover
    QTest::addColumn<int>("entries");       // entries of the contents

    // The entries column is the number of links the toc nav must hold.
    QTest::newRow("cover row after a text row")
            << QStringList{QStringLiteral("sample.txt"), QStringLiteral("cover.png")} << 3;
    QTest::newRow("cover row last, after a contents page, text and a picture")
            << QStringList{QStringLiteral("TOC"), QStringLiteral("sample.txt"), QStringLiteral("picture.png"),
                           QStringLiteral("sample.txt"), QStringLiteral("cover.png")}
            << 7;
    // The cover PDF's first page is the cover; every page of both carries a label.
    QTest::newRow("PDF cover row with labelled pages after labelled PDF pages")
            << QStringList{QStringLiteral("sample.txt"), QStringLiteral("pages.pdf"), QStringLiteral("cover.pdf")} << 3;
}

// A project whose cover is not its first row: the spine opens on the cover,
// and the navigation document lists the pages in the spine's order.
void TestCli::coverRowOpensTheContents()
{
    QFETCH(QStringList, rows);
    QFETCH(int, entries);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(sample(), dir.filePath(QStringLiteral("sample.txt"))));
    QVERIFY(QFile::copy(picture(), dir.filePath(QStringLiteral("picture.png"))));
    QVERIFY(QFile::copy(picture(), dir.filePath(QStringLiteral("cover.png"))));
    // Both PDFs have two pages of 200 by 300.
    for (const char* pdf : {"cover.pdf", "pages.pdf"}) {
        QVERIFY(TestSupport::writePdf(dir.filePath(QLatin1String(pdf)), {QSizeF(200, 300), QSizeF(200, 300)},
                                      Qt::darkCyan));
    }
    // Labels i and ii for the two PDF pages, given to every PDF row; a page list is expected
    // exactly when pages.pdf is a row.
    const QJsonArray labels{QJsonObject{{QStringLiteral("content"), 1}, {QStringLiteral("epub"), "i"}},
                            QJsonObject{{QStringLiteral("content"), 2}, {QStringLiteral("epub"), "ii"}}};

    QJsonArray contents;
    for (const QString& row : rows) {
        QJsonObject entry;
        if (row == QLatin1String("TOC")) {
            entry.insert(QStringLiteral("type"), int(Document::ContentType::Toc));
        } else {
            const Document::ContentType type = row.endsWith(QLatin1String(".png"))   ? Document::ContentType::Image
                                               : row.endsWith(QLatin1String(".pdf")) ? Document::ContentType::Pdf
                                                                                     : Document::ContentType::Text;
            entry.insert(QStringLiteral("path"), row);
            entry.insert(QStringLiteral("type"), int(type));
            if (type == Document::ContentType::Pdf)
                entry.insert(QStringLiteral("pageNumber"), labels);
            // Rows named cover.* are ticked as the cover and get no heading; every other file row
            // gets a level-1 heading with its own name.
            if (row.startsWith(QLatin1String("cover."))) {
                entry.insert(QStringLiteral("cover"), true);
            } else {
                entry.insert(QStringLiteral("headingLevel"), 1);
                entry.insert(QStringLiteral("headingText"), row);
            }
        }
        contents.append(entry);
    }
    const QJsonObject project{{QStringLiteral("info.title"), QStringLiteral("Covered")},
                              {QStringLiteral("info.creator1"), QStringLiteral("A")},
                              {QStringLiteral("info.publisher"), QStringLiteral("P")},
                              {QStringLiteral("making.epubPath"), QStringLiteral("book.epub")},
                              {QStringLiteral("contents"), contents}};
    const QString project_path = dir.filePath(QStringLiteral("book.tavu"));
    QFile file(project_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(project).toJson());
    file.close();

    const QString book = dir.filePath(QStringLiteral("book.epub"));
    const auto r = TestSupport::runCli({QStringLiteral("--tavu-file"), project_path});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    const QHash<QString, QByteArray> book_entries = TestSupport::readBook(book);
    QDomDocument package;
    QVERIFY(package.setContent(book_entries.value(QStringLiteral("item/standard.opf"))));
    // Maps manifest ids to hrefs, so the spine's idrefs can be read as file paths.
    QHash<QString, QString> manifest;
    const QDomNodeList items = package.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.count(); ++i)
        manifest.insert(items.at(i).toElement().attribute(QStringLiteral("id")),
                        items.at(i).toElement().attribute(QStringLiteral("href")));
    QStringList spine;
    const QDomNodeList refs = package.elementsByTagName(QStringLiteral("itemref"));
    for (int i = 0; i < refs.count(); ++i)
        spine << manifest.value(refs.at(i).toElement().attribute(QStringLiteral("idref")));
    // The spine opens on the cover page, even though the cover row is not first in any data row.
    QCOMPARE(spine.value(0), QStringLiteral("xhtml/p-cover.xhtml"));

    QDomDocument navigation;
    QVERIFY(navigation.setContent(book_entries.value(QStringLiteral("item/navigation-documents.xhtml"))));
    const QDomNodeList navs = navigation.elementsByTagName(QStringLiteral("nav"));
    QStringList kinds;
    for (int n = 0; n < navs.count(); ++n) {
        const QString kind = navs.at(n).toElement().attribute(QStringLiteral("epub:type"));
        kinds << kind;
        QStringList listed;
        const QDomNodeList links = navs.at(n).toElement().elementsByTagName(QStringLiteral("a"));
        for (int i = 0; i < links.count(); ++i)
            listed << links.at(i).toElement().attribute(QStringLiteral("href")).section(QLatin1Char('#'), 0, 0);
        QStringList in_spine_order = listed;
        // A stable sort by spine position leaves the list as it is only if it was already in spine
        // order; links to the same page keep their order.
        std::stable_sort(in_spine_order.begin(), in_spine_order.end(),
                         [&spine](const QString& a, const QString& b) { return spine.indexOf(a) < spine.indexOf(b); });
        QCOMPARE(listed, in_spine_order);
        QCOMPARE(listed.value(0), QStringLiteral("xhtml/p-cover.xhtml"));
        // The entries moved, none was lost.
        if (kind == QLatin1String("toc"))
            QCOMPARE(listed.size(), entries);
    }
    // The book has a page-list nav exactly when pages.pdf is one of the rows.
    QCOMPARE(kinds.contains(QStringLiteral("page-list")), rows.contains(QStringLiteral("pages.pdf")));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
