/*
 * Checks the SystemTools object that the interface asks about paths, folders, versions, styles and
 * the project file named at start. main makes a temporary folder holding two project files and a
 * text file, makes it the current folder and starts the application with a built argument list, so
 * presetBookFile can be checked against real files. arguments_folder is how the test object finds
 * that folder. Most checks are data-driven, with a _data function feeding the test slot of the
 * same name, and files made during a row go into the tmp folder that initTestCase checks.
 */
#include <QtTest>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

#include "document/supportfiletype.h"
#include "models/systemtools.h"
#include "testsupport.h"

// The command line holds project files, made before the application starts.
static QTemporaryDir* arguments_folder = nullptr;

// The interface's file, folder, URL, version, style and platform questions,
// and the project file named on the command line.
class tst_systemtools : public QObject
{
    Q_OBJECT
private:
    // Lives for the whole run; fileQuestions makes its file here and documentPath makes its home
    // folders here.
    QTemporaryDir tmp;

private slots:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        // Registers the enum with the meta-type system, so a QSignalSpy on a signal carrying this
        // type can store its arguments.
        qRegisterMetaType<SystemTools::ApplicationStyleType>();
    }

    // Only a file: URL is decoded, with its percent escapes turned into characters, as %20 into a
    // space; plain, relative and https inputs come back as given.
    void pathUrl2Local_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("local");
        QTest::newRow("plain path unchanged") << "/home/a/本.tavu" << "/home/a/本.tavu";
        QTest::newRow("relative path unchanged") << "a/b.txt" << "a/b.txt";
        QTest::newRow("file URL") << "file:///home/a/b%20c.docx" << "/home/a/b c.docx";
        QTest::newRow("file URL with Japanese") << "file:///home/a/%E6%9C%AC.tavu" << "/home/a/本.tavu";
        QTest::newRow("web URL unchanged") << "https://example.com/a.docx" << "https://example.com/a.docx";
    }
    void pathUrl2Local()
    {
        QFETCH(QString, path);
        QFETCH(QString, local);
        SystemTools tools;
        QCOMPARE(tools.pathUrl2Local(path), local);
    }

    // A local path becomes a file URL, and going back through pathUrl2Local gives the same path,
    // non-ASCII name included.
    void pathLocal2Url()
    {
        SystemTools tools;
        QCOMPARE(tools.pathLocal2Url(QStringLiteral("/home/a/b c.docx")), QUrl(QStringLiteral("file:///home/a/b c.docx")));
        QCOMPARE(tools.pathUrl2Local(tools.pathLocal2Url(QStringLiteral("/home/a/本.tavu")).toString()),
                 QStringLiteral("/home/a/本.tavu"));
    }

    // The four columns after the path give what fileName, absoluteDir, existFolder and existFile
    // must answer for that path.
    void fileQuestions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("absoluteDir");
        QTest::addColumn<bool>("existFolder");
        QTest::addColumn<bool>("existFile");
        const QString folder = tmp.path();
        // A folder answers true to both existFolder and existFile, and its absoluteDir is the
        // folder itself.
        QTest::newRow("existing folder") << folder << QFileInfo(folder).fileName() << folder << true << true;
        QTest::newRow("existing file") << folder + "/本.docx" << "本.docx" << folder << true << true;
        QTest::newRow("missing file in an existing folder") << folder + "/new.epub" << "new.epub" << folder << true << false;
        // A missing folder still gives a name and an absolute folder, so these two answers come
        // from the path text and not from the disk.
        QTest::newRow("file in a missing folder") << folder + "/none/new.epub" << "new.epub" << folder + "/none" << false << false;
    }
    void fileQuestions()
    {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(QString, absoluteDir);
        QFETCH(bool, existFolder);
        QFETCH(bool, existFile);
        // Made on every row, so the existing-file row finds it whatever order the rows run in;
        // opening for writing empties a file that is already there.
        QFile file(tmp.filePath(QStringLiteral("本.docx")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SystemTools tools;
        QCOMPARE(tools.fileName(path), fileName);
        QCOMPARE(tools.absoluteDir(path), absoluteDir);
        QCOMPARE(tools.existFolder(path), existFolder);
        QCOMPARE(tools.existFile(path), existFile);
        // Every row's path must pass as a valid file name, including the one in a missing folder.
        QVERIFY(tools.validFileName(path));
    }

    // .epub is added only when the last part of the path has no suffix. A name with any suffix, in
    // either case, is kept. An existing folder, a path ending in a slash and empty input come back
    // unchanged.
    void epubFilePath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");
        const QString folder = tmp.path();
        QTest::newRow("a name without a suffix") << folder + "/mat" << folder + "/mat.epub";
        // A name with a suffix names its file: a book is judged and written there.
        QTest::newRow("a name with another suffix") << folder + "/my.book" << folder + "/my.book";
        QTest::newRow("a name of a text file") << folder + "/notes.txt" << folder + "/notes.txt";
        // The dot in v1.2 belongs to a folder and is not the file's suffix, so mat still gets
        // .epub.
        QTest::newRow("a name without a suffix in a folder with a dot")
            << folder + "/v1.2/mat" << folder + "/v1.2/mat.epub";
        QTest::newRow("a name ending in .epub") << folder + "/book.epub" << folder + "/book.epub";
        QTest::newRow("a name ending in .EPUB") << folder + "/book.EPUB" << folder + "/book.EPUB";
        // The letters epub without a dot are not a suffix, so myepub becomes myepub.epub.
        QTest::newRow("a name ending in epub without its dot") << folder + "/myepub" << folder + "/myepub.epub";
        QTest::newRow("a Japanese name") << folder + "/本" << folder + "/本.epub";
        QTest::newRow("an existing folder") << folder << folder;
        QTest::newRow("a folder's path with its slash") << folder + "/none/" << folder + "/none/";
        QTest::newRow("nothing") << "" << "";
    }
    void epubFilePath()
    {
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        QCOMPARE(SystemTools().epubFilePath(typed), taken);
    }

    // A relative path is resolved against the current folder, which main set to the arguments
    // folder.
    void relativeFileGivesAbsoluteFolder()
    {
        SystemTools tools;
        QCOMPARE(tools.absoluteDir(QStringLiteral("sub/file.txt")), QDir::current().absoluteFilePath(QStringLiteral("sub")));
    }

    // The expected answer depends on the machine: /usr/local/bin/7z when that file exists, else
    // the script this test puts on the search path.
    void search7ZipPath()
    {
        // A 7z first on the search path, as a package puts it there.
        TestSupport::FakePrograms bin;
        // The script has no body; the test only checks where 7z is found and never runs it.
        QVERIFY(bin.addScript(QStringLiteral("7z"), QByteArray()));
        bin.putOnPath();
        const QString found = SystemTools().search7ZipPath();
        // One in /usr/local/bin comes before the search path.
        const QString local = QStringLiteral("/usr/local/bin/7z");
        QCOMPARE(found, QFileInfo::exists(local) ? local : bin.path(QStringLiteral("7z")));
    }

    // The two rows differ only in whether the documents folder is made under the faked home.
    void documentPath_data()
    {
        QTest::addColumn<bool>("there");
        QTest::newRow("documents folder there") << true;
        QTest::newRow("no documents folder: the home folder") << false;
    }

    // The file dialogs start in a folder that is there.
    void documentPath()
    {
        QFETCH(bool, there);
        // Each row gets its own home folder, so the documents folder made in the first row cannot
        // appear in the second.
        const QString home = tmp.filePath(there ? QStringLiteral("home-with") : QStringLiteral("home-without"));
        QVERIFY(QDir().mkpath(home));
        const QByteArray before = qgetenv("HOME");
        // HOME is swapped so that QStandardPaths looks for the documents folder under the
        // temporary home. It is restored before any check, so a failing QVERIFY cannot leave the
        // process pointing at the temporary folder.
        qputenv("HOME", QFile::encodeName(home));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Short-circuits: in the row without a documents folder nothing is made and made stays
        // true.
        const bool made = !there || QDir().mkpath(documents);
        const QString found = SystemTools().documentPath();
        qputenv("HOME", before);
        QVERIFY(made);
        // Guards the premise: if the documents location did not follow HOME, the comparison below
        // would prove nothing.
        QVERIFY(documents.startsWith(home));
        QCOMPARE(found, there ? documents : home);
    }

    void locations()
    {
        SystemTools tools;
        // The expected ending comes from the organisation and application names that main sets.
        QCOMPARE(tools.dataPath(), QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        QVERIFY(tools.dataPath().endsWith(QStringLiteral("/kuvan/Tavu")));
    }

    void versionsAndPlatform()
    {
        SystemTools tools;
        // TAVU_VERSION is the same macro that main passes to setApplicationVersion.
        QCOMPARE(tools.applicationVersion(), QStringLiteral(TAVU_VERSION));
        // Read by name through the meta-object, so qtVersion must be a declared property and not
        // only a method.
        QCOMPARE(tools.property("qtVersion").toString(), QStringLiteral(QT_VERSION_STR));
        // The pointer width in bits, for example 8 bytes times 8 gives 64.
        QCOMPARE(tools.qtArchSize(), QString::number(int(sizeof(void*)) * 8));
        QCOMPARE(tools.platformName(), SystemTools::Linux);
        // Fixes Linux at the number 2, so a reordering of the enum fails here.
        QCOMPARE(int(SystemTools::Linux), 2);
    }

    // Fusion maps to Default like Default itself, while Material and Universal map to their own
    // values.
    void applicationStyle_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("expected");
        QTest::newRow("Material") << "Material" << int(SystemTools::Material);
        QTest::newRow("Universal") << "Universal" << int(SystemTools::Universal);
        QTest::newRow("Default") << "Default" << int(SystemTools::Default);
        QTest::newRow("Fusion counts as the default") << "Fusion" << int(SystemTools::Default);
    }
    void applicationStyle()
    {
        QFETCH(QString, style);
        QFETCH(int, expected);
        // Set before SystemTools is made, because the rows expect the new object to report this
        // style.
        QQuickStyle::setStyle(style);
        SystemTools tools;
        QCOMPARE(int(tools.applicationStyle()), expected);

        QSignalSpy changed(&tools, &SystemTools::applicationStyleChanged);
        // A request for another style changes neither the answer nor anything the spy sees; the
        // style in use stays the one set before the object was made.
        tools.setApplicationStyle(SystemTools::Universal);
        QCOMPARE(int(tools.applicationStyle()), expected);
        QCOMPARE(changed.count(), 0);
    }

    // Listed rows are kinds the add dialog offers. Audio, style sheets, books and projects must
    // not be offered.
    void contentFilePatterns_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("listed");
        QTest::newRow("picture with the long JPEG suffix") << "photo.jpeg" << true;
        QTest::newRow("picture with the short JPEG suffix") << "photo.jpg" << true;
        QTest::newRow("PNG picture") << "scan.png" << true;
        QTest::newRow("PDF") << "pages.pdf" << true;
        QTest::newRow("Word") << "novel.docx" << true;
        QTest::newRow("Word with macros") << "novel.docm" << true;
        QTest::newRow("plain text") << "chapter.txt" << true;
        QTest::newRow("Markdown") << "notes.md" << true;
        QTest::newRow("audio a book carries but no entry is") << "song.mp3" << false;
        QTest::newRow("style sheet") << "user.css" << false;
        QTest::newRow("a book") << "book.epub" << false;
        QTest::newRow("a project") << "book.tavu" << false;
    }
    // The add dialog's filter is the content list's own rule.
    void contentFilePatterns()
    {
        QFETCH(QString, file);
        QFETCH(bool, listed);
        SystemTools tools;
        // The patterns come as one string separated by spaces, and each must have the form
        // *.suffix.
        const QStringList patterns = tools.contentFilePatterns().split(QLatin1Char(' '));
        QVERIFY(!patterns.isEmpty());
        bool matched = false;
        for (const QString& pattern : patterns) {
            QVERIFY2(pattern.startsWith(QLatin1String("*.")), qPrintable(pattern));
            const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(pattern));
            matched = matched || wildcard.match(file).hasMatch();
        }
        QCOMPARE(matched, listed);
        // Ties the dialog's filter to SupportFileType::contentType: a name is offered exactly when
        // its content type is not Unknown.
        QCOMPARE(SupportFileType::contentType(file) != Document::ContentType::Unknown, listed);
    }

    // The command line is: the program, "a.tavu" (relative), ".../b.TAVU",
    // ".../missing.tavu", ".../notes.txt".
    void presetBookFile()
    {
        // These are the files main made; removing them one at a time shows which argument
        // presetBookFile picks next.
        const QString a = arguments_folder->filePath(QStringLiteral("a.tavu"));
        const QString b = arguments_folder->filePath(QStringLiteral("b.TAVU"));
        SystemTools tools;
        QCOMPARE(tools.presetBookFile(), b);  // the last one wins; the suffix in any case
        QVERIFY(QFile::remove(b));
        QCOMPARE(tools.presetBookFile(), a);  // made absolute
        QVERIFY(QFile::remove(a));
        // With both projects gone, missing.tavu does not exist and notes.txt is no project, so
        // nothing is preset.
        QCOMPARE(tools.presetBookFile(), QString());
    }
};

// Builds the command line before QGuiApplication is constructed, since the application takes its
// arguments at construction.
int main(int argc, char** argv)
{
    // Stays alive until main returns, so its files last through every test; arguments_folder
    // points at it for presetBookFile.
    QTemporaryDir folder;
    arguments_folder = &folder;
    for (const char* name : { "a.tavu", "b.TAVU", "notes.txt" }) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        // The files only need to exist, and each QFile closes its file when the loop body ends.
        if (!file.open(QIODevice::WriteOnly))
            return 1;
    }
    // With this as the current folder, the relative a.tavu resolves to the file made here.
    QDir::setCurrent(folder.path());
    QByteArray b = folder.filePath(QStringLiteral("b.TAVU")).toLocal8Bit();
    QByteArray missing = folder.filePath(QStringLiteral("missing.tavu")).toLocal8Bit();
    QByteArray notes = folder.filePath(QStringLiteral("notes.txt")).toLocal8Bit();
    // Kept relative, so the test can check that presetBookFile returns an absolute path.
    QByteArray a("a.tavu");
    // The byte arrays own the argument text and must outlive app. The list ends in a null pointer,
    // as argv does.
    std::vector<char*> arguments { argv[0], a.data(), b.data(), missing.data(), notes.data(), nullptr };
    // The count is five, because the closing null pointer is not counted.
    int count = int(arguments.size()) - 1;
    // count is taken by reference and the array is kept, so both must live as long as app.
    QGuiApplication app(count, arguments.data());
    app.setOrganizationName(QStringLiteral("kuvan"));
    app.setApplicationName(QStringLiteral("Tavu"));
    app.setApplicationVersion(QStringLiteral(TAVU_VERSION));
    tst_systemtools test;
    // QTest gets the real argc and argv, so test-runner options from the shell still apply while
    // the application sees the built list.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systemtools.moc"
