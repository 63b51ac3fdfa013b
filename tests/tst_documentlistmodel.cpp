/*
 * Exercises DocumentListModel, the row list behind the content view, through its public calls, its
 * Qt roles and the signals it emits, and checks how it lays rows out on spread cells. Each test
 * builds a fresh model and fills it with DocumentItem values from makeItem, itemFromToken or
 * pdfTokenItem. Their backing files live in one temporary folder, m_dir, which all tests share.
 * layoutOf and pagesOf read a layout back as compact text, so a data row can state the expected
 * result as a string such as "R0 L0 R1". Each QSignalSpy is made just before the call under test,
 * so signals from the setup are not counted.
 */
#include <QtTest>

#include "job/documentlistmodel.h"
#include "testsupport.h"

#include <sys/stat.h>

using Document::ContentType;
using Document::ImageHandlingType;
using Document::PageSpreadType;
using Roles = DocumentListModel::DocumentListRoles;

// Registers the role enum with the meta-type system, so data rows can carry it in a column of type
// Roles and QFETCH can read it back.
Q_DECLARE_METATYPE(DocumentListModel::DocumentListRoles)

// The content list: rows, roles, flags, page spreads, selection, sort, the
// per-role update rules and the JSON texts exchanged with the front end.
class tst_documentlistmodel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Makes a one-byte file at name under m_dir and returns its full path. The path is returned
    // even when the file could not be written. A second call with the same name rewrites the same
    // file, so rows of one token share a file.
    QString touch(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        // Names such as "dir/scan.png" or "a/z10.txt" need their folder made first, or the open
        // below fails and no file exists.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        return path;
    }

    // Builds an item directly, without asking the model to judge the file. An image gets no image
    // handling and every other kind gets Fix, the same rule appendMultipleDecidesKinds expects of
    // the model. exists is stored as given and is not checked on disk, so a test can declare a row
    // missing.
    static DocumentItem makeItem(ContentType type, const QString& path, bool exists = true)
    {
        DocumentItem item;
        item.path = path;
        item.exist_file = exists;
        item.content_type = type;
        item.image_handling = type == ContentType::Image ? ImageHandlingType::None : ImageHandlingType::Fix;
        return item;
    }

    // One letter per row: P text page, W Word page with fixed images, I image,
    // F image with fixed handling, C cover image, B blank, T contents, U unsupported
    // file with fixed handling.
    DocumentItem itemFromToken(QChar token)
    {
        // toLatin1 gives 0 for a character outside Latin-1, so any unknown letter falls through to
        // the empty DocumentItem below. Its path is empty, which pdfSpreadLayout checks for.
        switch (token.toLatin1()) {
        // A text page is set to no image handling, so in a spread it pairs with its neighbours
        // instead of standing alone as F and U do.
        case 'P': { DocumentItem i = makeItem(ContentType::Text, touch("p.txt")); i.image_handling = ImageHandlingType::None; return i; }
        // A Word row keeps Fix, and the "fixed images of a document do not stand alone" data row
        // still expects it to pair.
        case 'W': return makeItem(ContentType::Word, touch("w.docx"));
        case 'I': return makeItem(ContentType::Image, touch("i.png"));
        case 'F': { DocumentItem i = makeItem(ContentType::Image, touch("f.png")); i.image_handling = ImageHandlingType::Fix; return i; }
        case 'C': { DocumentItem i = makeItem(ContentType::Image, touch("c.png")); i.is_cover = true; return i; }
        // A blank row has no file: its path is the literal "Blank", the same path insertBlank
        // gives its rows.
        case 'B': { DocumentItem i = makeItem(ContentType::Blank, "Blank"); i.image_handling = ImageHandlingType::None; return i; }
        case 'T': { DocumentItem i = makeItem(ContentType::Toc, "Toc"); i.image_handling = ImageHandlingType::None; return i; }
        // An unsupported file with Fix handling, which "PUP" lays out alone as C1.
        case 'U': return makeItem(ContentType::Unknown, touch("u.xyz"));
        }
        return DocumentItem();
    }

    // A PDF row of pages, its first page odd or even; a cover when asked.
    DocumentItem pdfItem(const QString& name, int pages, bool odd, bool cover = false)
    {
        // An existing file at that name is reused as it is, so pages only matters on the first
        // call for each name. D, E and V share two.pdf, and H and G share three.pdf, with matching
        // counts. A failed write returns an empty item, whose empty path pdfSpreadLayout catches.
        const QString path = m_dir.filePath(name);
        // QVector(pages, size) holds pages copies of one page size, so writePdf gets exactly pages
        // pages, all the same size.
        if (!QFileInfo::exists(path) && !TestSupport::writePdf(path, QVector<QSizeF>(pages, QSizeF(300, 400)).toList(), Qt::gray))
            return DocumentItem();
        DocumentItem item = makeItem(ContentType::Pdf, path);
        // odd picks where the PDF's first page falls. pdfSpreadLayout_data shows the effect: after
        // a Right page, odd D starts at L0 and even E starts a new spread at R1.
        item.first_page_position = odd ? Document::FirstPagePosition::Odd : Document::FirstPagePosition::Even;
        item.is_cover = cover;
        return item;
    }

    // Rows of itemFromToken, and PDF rows: O one page, D two pages, H three
    // pages (each odd first), E two pages even first, G three pages even
    // first, V a two-page PDF as
    // the cover; X a damaged PDF, M a PDF that is missing, Q a FIFO named as
    // a PDF.
    DocumentItem pdfTokenItem(QChar token)
    {
        switch (token.toLatin1()) {
        case 'O': return pdfItem("one.pdf", 1, true);
        case 'D': return pdfItem("two.pdf", 2, true);
        case 'H': return pdfItem("three.pdf", 3, true);
        case 'E': return pdfItem("two.pdf", 2, false);
        case 'G': return pdfItem("three.pdf", 3, false);
        case 'V': return pdfItem("two.pdf", 2, true, true);
        // A file that starts like a PDF but whose cross-reference and trailer do not parse. The
        // data rows expect the model to count it as one page.
        case 'X': {
            const QString path = m_dir.filePath("damaged.pdf");
            QFile file(path);
            // Rewritten on every X call, so the content is the same whatever ran before.
            if (file.open(QIODevice::WriteOnly))
                file.write("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >>\nxref\ntrailer garbage");
            return makeItem(ContentType::Pdf, path);
        }
        // The path is never created and exists is false, so the row stands for a PDF that is gone.
        case 'M': return makeItem(ContentType::Pdf, m_dir.filePath("missing.pdf"), false);
        case 'Q': {
            const QString path = m_dir.filePath("fifo.pdf");
            // mkfifo fails on an existing path, so the pipe is made once and then reused. Its
            // return value is not checked.
            if (!QFileInfo::exists(path))
                mkfifo(QFile::encodeName(path).constData(), 0600);
            return makeItem(ContentType::Pdf, path);
        }
        }
        // Any letter that is not a PDF token is handled as an itemFromToken row, so tokens such as
        // P and C can be mixed with PDF tokens in one string.
        return itemFromToken(token);
    }

    // Writes each row as its side letter and cell index, joined by spaces: a Right row in cell 0
    // is "R0". Every side other than Right or Left reads as C.
    static QString layoutOf(const DocumentListModel& model)
    {
        QStringList cells;
        for (int row = 0; row < model.count(); row++) {
            const DocumentItem& item = model.at(row);
            const char side = item.page_spread == PageSpreadType::Right ? 'R'
                            : item.page_spread == PageSpreadType::Left ? 'L' : 'C';
            cells << QStringLiteral("%1%2").arg(QLatin1Char(side)).arg(item.types_setting_index);
        }
        return cells.join(QLatin1Char(' '));
    }

    // Every page of every row as the pagePlaces role gives it: rows apart by
    // spaces, the pages of a row joined by "+".
    static QString pagesOf(const DocumentListModel& model)
    {
        QStringList rows;
        for (int row = 0; row < model.count(); row++) {
            QStringList pages;
            const QVariantList places = model.item(row, DocumentListModel::PagePlacesRole).toList();
            for (const QVariant& place : places) {
                const QVariantMap page = place.toMap();
                // A missing side key reads as -1 and turns into '?', and a missing cell reads as
                // -1. A malformed page map therefore shows up as a visible mismatch instead of
                // passing.
                const int side = page.value(QStringLiteral("side"), -1).toInt();
                const char letter = side == int(PageSpreadType::Right) ? 'R'
                                  : side == int(PageSpreadType::Left) ? 'L'
                                  : side == int(PageSpreadType::Center) ? 'C' : '?';
                pages << QStringLiteral("%1%2").arg(QLatin1Char(letter)).arg(page.value(QStringLiteral("cell"), -1).toInt());
            }
            rows << pages.join(QLatin1Char('+'));
        }
        return rows.join(QLatin1Char(' '));
    }

    // Collects the rows whose SelectedRole is true, in row order, so tests compare the selection
    // as the view sees it.
    static QList<int> selectedRows(const DocumentListModel& model)
    {
        QList<int> rows;
        for (int row = 0; row < model.count(); row++) {
            if (model.item(row, DocumentListModel::SelectedRole).toBool())
                rows << row;
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        // m_dir is made when the test object is built. If it is invalid, every touch call silently
        // fails, so testing stops here instead.
        QVERIFY(m_dir.isValid());
    }

    // ---- roles --------------------------------------------------------------

    void roleNamesExactly()
    {
        // Role numbers start at 257, one past Qt::UserRole (256). 270 has no name: the "first page
        // position without a role name" row reads FirstPagePositionRole by value only. QCOMPARE of
        // two hashes also fails on an extra name, so the view gets exactly these.
        DocumentListModel model;
        const QHash<int, QByteArray> names = model.roleNames();
        const QHash<int, QByteArray> expected {
            { 257, "fileName" }, { 258, "filePath" }, { 259, "isCover" }, { 260, "headingLevel" },
            { 261, "headingText" }, { 262, "imageHandling" }, { 263, "pageNumber" }, { 264, "isImage" },
            { 265, "existFile" }, { 266, "pageSpread" }, { 267, "typesSettingIndex" },
            { 268, "contentType" }, { 269, "selected" }, { 271, "tocLevel" }, { 272, "hasImageMap" },
            { 273, "failed" }, { 274, "pagePlaces" } };
        QCOMPARE(names, expected);
        // Pins the number of HasImageMapRole, whose name must match the "hasImageMap" entry above.
        QCOMPARE(int(DocumentListModel::HasImageMapRole), 272);
    }

    void roleValues_data()
    {
        // Each row reads one role from the single item that roleValues builds, so the expected
        // values below follow from the fields set there.
        QTest::addColumn<Roles>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("file name") << DocumentListModel::FileNameRole << QVariant("scan.png");
        QTest::newRow("cover") << DocumentListModel::IsCoverRole << QVariant(false);
        QTest::newRow("heading level") << DocumentListModel::HeadingLevelRole << QVariant(2);
        QTest::newRow("heading text") << DocumentListModel::HeadingTextRole << QVariant("Chapter");
        QTest::newRow("image handling") << DocumentListModel::ImageHandlingRole << QVariant(int(ImageHandlingType::Scroll));
        // Comes from the page_numbers entry for page 1 that roleValues inserts, not from a field
        // of its own.
        QTest::newRow("page label") << DocumentListModel::PageNumberRole << QVariant("iv");
        // The item is an image, so this is true. The content type row reads the same kind as an
        // int.
        QTest::newRow("is image") << DocumentListModel::IsImageRole << QVariant(true);
        QTest::newRow("file exists") << DocumentListModel::ExistFileRole << QVariant(true);
        QTest::newRow("spread") << DocumentListModel::PageSpreadRole << QVariant(int(PageSpreadType::Left));
        QTest::newRow("spread cell") << DocumentListModel::TypesSettingIndexRole << QVariant(3);
        QTest::newRow("content type") << DocumentListModel::ContentTypeRole << QVariant(int(ContentType::Image));
        QTest::newRow("selected") << DocumentListModel::SelectedRole << QVariant(true);
        QTest::newRow("first page position without a role name") << DocumentListModel::FirstPagePositionRole << QVariant(int(Document::FirstPagePosition::Even));
        QTest::newRow("contents level") << DocumentListModel::TocLevelRole << QVariant(4);
        QTest::newRow("has image map") << DocumentListModel::HasImageMapRole << QVariant(true);
        // A picture has one page, placed on the side and cell of its row: Left and 3, as set in
        // roleValues.
        QTest::newRow("a picture's one page stands where the row does") << DocumentListModel::PagePlacesRole
            << QVariant(QVariantList{QVariantMap{{"side", int(PageSpreadType::Left)}, {"cell", 3}}});
    }
    void roleValues()
    {
        QFETCH(Roles, role);
        QFETCH(QVariant, expected);
        // The file sits in a subfolder, yet FileNameRole must give only "scan.png". The last check
        // shows FilePathRole keeps the full path.
        DocumentItem item = makeItem(ContentType::Image, touch("dir/scan.png"));
        item.heading_level = 2;
        item.heading_text = QStringLiteral("Chapter");
        item.image_handling = ImageHandlingType::Scroll;
        item.page_numbers.insert(1, PageNumberItem { 1, QStringLiteral("iv") });
        item.page_spread = PageSpreadType::Left;
        item.types_setting_index = 3;
        item.selected = true;
        item.first_page_position = Document::FirstPagePosition::Even;
        item.toc_level = 4;
        // One image-map area is enough for HasImageMapRole to read true.
        item.image_map.append(ImageMapItem { QRect(1, 2, 3, 4), QStringLiteral("x.txt") });
        DocumentListModel model;
        QVERIFY(model.append(item));
        // item() and the QAbstractItemModel data() call must agree for every role, including
        // FirstPagePositionRole, which has no name.
        QCOMPARE(model.item(0, role), expected);
        QCOMPARE(model.data(model.index(0), role), expected);
        QCOMPARE(model.item(0, DocumentListModel::FilePathRole).toString(), item.path);
    }

    void otherRoleOrRowIsInvalid_data()
    {
        // Each row pairs a one-row model with a role or row the model does not serve, and every
        // such read must give an invalid QVariant.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::newRow("display role") << 0 << int(Qt::DisplayRole);
        QTest::newRow("user role") << 0 << int(Qt::UserRole);
        // 275 is one past pagePlaces (274), the highest role number.
        QTest::newRow("past the last role") << 0 << 275;
        QTest::newRow("row before the list") << -1 << int(DocumentListModel::FileNameRole);
        // The model has one row, so row 1 is just past the end.
        QTest::newRow("row past the list") << 1 << int(DocumentListModel::ContentTypeRole);
    }
    void otherRoleOrRowIsInvalid()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        DocumentListModel model;
        QVERIFY(model.append(makeItem(ContentType::Text, touch("a.txt"))));
        QVERIFY(!model.item(row, Roles(role)).isValid());
        QVERIFY(!model.data(model.index(row), role).isValid());
    }

    // ---- page spreads -------------------------------------------------------

    void spreadLayout_data()
    {
        // Each string lists the rows as itemFromToken letters, and layout gives each row's side
        // and cell. Example: right-to-left "PFP" puts P on R0; the fixed image needs a cell of its
        // own, C1; the next P opens cell 2 as R2.
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("spread");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("layout");
        QTest::newRow("right to left pairs right then left") << "right" << true << "PPPP" << "R0 L0 R1 L1";
        QTest::newRow("left to right pairs left then right") << "left" << true << "PPPP" << "L0 R0 L1 R1";
        // The cover takes cell 0 alone, and pairing starts again in cell 1: R1 L1, then R2.
        QTest::newRow("right to left with cover") << "right" << true << "CPPP" << "C0 R1 L1 R2";
        QTest::newRow("left to right with cover") << "left" << true << "CPPP" << "C0 L1 R1 L2";
        QTest::newRow("right to left without spreads") << "right" << false << "CPPP" << "C0 C1 C2 C3";
        QTest::newRow("left to right without spreads") << "left" << false << "PP" << "C0 C1";
        QTest::newRow("fixed image stands alone") << "right" << true << "PFP" << "R0 C1 R2";
        QTest::newRow("flowing image pairs") << "right" << true << "PIP" << "R0 L0 R1";
        QTest::newRow("blank page pairs like a page") << "right" << true << "PBPB" << "R0 L0 R1 L1";
        QTest::newRow("left to right blank page") << "left" << true << "BPP" << "L0 R0 L1";
        QTest::newRow("contents page pairs") << "left" << true << "TPP" << "L0 R0 L1";
        QTest::newRow("fixed images of a document do not stand alone") << "right" << true << "WWW" << "R0 L0 R1";
        QTest::newRow("fixed unsupported file stands alone") << "left" << true << "PUP" << "L0 C1 L2";
        // The cover goes to cell 0 wherever its row is, so the P before it moves to cell 1: "PCP"
        // gives R1 C0 L1.
        QTest::newRow("cover in the middle opens the book") << "right" << true << "PCP" << "R1 C0 L1";
        QTest::newRow("cover last opens the book, left to right") << "left" << true << "PPC" << "L1 R1 C0";
    }
    void spreadLayout()
    {
        QFETCH(QString, direction);
        QFETCH(bool, spread);
        QFETCH(QString, rows);
        QFETCH(QString, layout);
        DocumentListModel model;
        model.setPageProgressionDirection(direction);
        model.setAllowSpread(spread);
        // append does not lay rows out. The layout below comes from the single updateTypesetting
        // call.
        for (const QChar token : rows)
            model.append(itemFromToken(token));
        // The spy starts after the appends, so exactly one typesSettingPageCountChanged comes from
        // updateTypesetting.
        QSignalSpy pages(&model, &DocumentListModel::typesSettingPageCountChanged);
        model.updateTypesetting();
        QCOMPARE(layoutOf(model), layout);
        QCOMPARE(pages.count(), 1);
        // The page count is one more than the highest cell index. "R0 L0 R1 L1" gives 2, and "C0
        // C1 C2 C3" gives 4.
        int cells = 0;
        for (const QString& cell : layout.split(' '))
            cells = qMax(cells, cell.mid(1).toInt() + 1);
        QCOMPARE(pages.first().first().toInt(), cells);
        // The same count is also read through the property system, by name.
        QCOMPARE(model.property("typesSettingPageCount").toInt(), cells);

        // Appending row by row lays out the same, apart from the first row,
        // which is always Right until the next recomputation.
        DocumentListModel appended;
        appended.setPageProgressionDirection(direction);
        appended.setAllowSpread(spread);
        QSignalSpy told(&appended, &DocumentListModel::typesSettingPageCountChanged);
        // appendLaidOut places each row as it comes in, so no updateTypesetting call is needed
        // afterwards.
        QVERIFY(appended.appendLaidOut(itemFromToken(rows.at(0))));
        QCOMPARE(appended.at(0).types_setting_index, 0);
        // Only a cover starts out centred; any other first row starts on Right whatever the
        // direction.
        QCOMPARE(appended.at(0).page_spread, rows.at(0) == 'C' ? PageSpreadType::Center : PageSpreadType::Right);
        // The remaining rows are compared only when the first cell already matches the full
        // layout. "PPPP" left to right expects "L0", but the appended first row reads "R0", so
        // those data rows stop here.
        if (layoutOf(appended) == layout.left(2)) {
            for (int i = 1; i < rows.count(); i++)
                QVERIFY(appended.appendLaidOut(itemFromToken(rows.at(i))));
            QCOMPARE(layoutOf(appended), layout);
            // Each row added tells the spreads filled so far.
            QCOMPARE(told.count(), rows.count());
            QCOMPARE(told.last().first().toInt(), cells);
        }
    }

    // A PDF row is as many pages as the PDF has: its first page stands where
    // its first-page position puts it, as the page writer puts it, its pages
    // alternate from there, and the rows after it go on from its last page.
    void pdfSpreadLayout_data()
    {
        // Each string lists rows as pdfTokenItem letters. Example "PEP" right to left: P on R0;
        // E's first page is even, so it opens cell 1 at R1 and its second page is L1; the last P
        // goes to R2, giving 3 cells.
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("spread");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("layout");  // each row's first page
        QTest::addColumn<QString>("pages");   // every page of each row
        QTest::addColumn<int>("cells");       // spreads the preview shows
        QTest::newRow("two-page PDF takes two sides, right to left")
                << "right" << true << "PDP" << "R0 L0 L1" << "R0 L0+R1 L1" << 2;
        QTest::newRow("two-page PDF takes two sides, left to right")
                << "left" << true << "PDP" << "L0 R0 R1" << "L0 R0+L1 R1" << 2;
        QTest::newRow("even PDF after a right page opens a spread of its own")
                << "right" << true << "PEP" << "R0 R1 R2" << "R0 R1+L1 R2" << 3;
        QTest::newRow("odd PDF after the cover stands left, right to left")
                << "right" << true << "CDP" << "C0 L1 L2" << "C0 L1+R2 L2" << 3;
        // "PPH" left to right: P L0, P R0, then H runs R1, L2, R2, so the row's first page is R1
        // and the preview shows 3 spreads.
        QTest::newRow("three-page PDF last goes on over its spreads")
                << "left" << true << "PPH" << "L0 R0 R1" << "L0 R0 R1+L2+R2" << 3;
        QTest::newRow("three-page PDF between pictures, odd first, right to left")
                << "right" << true << "PHP" << "R0 L0 R2" << "R0 L0+R1+L1 R2" << 3;
        QTest::newRow("three-page PDF between pictures, even first, right to left")
                << "right" << true << "PGP" << "R0 R1 L2" << "R0 R1+L1+R2 L2" << 3;
        QTest::newRow("three-page PDF between pictures, odd first, left to right")
                << "left" << true << "PHP" << "L0 R0 L2" << "L0 R0+L1+R1 L2" << 3;
        // Without spreads every page takes its own cell: P C0, H C1 C2 C3, P C4, which makes 5
        // cells.
        QTest::newRow("three-page PDF between pictures without spreads: every page centred")
                << "right" << false << "PHP" << "C0 C1 C4" << "C0 C1+C2+C3 C4" << 5;
        QTest::newRow("one-page PDF is one page") << "right" << true << "POP" << "R0 L0 R1" << "R0 L0 R1" << 2;
        // The two-page cover takes C0 for its first page and L1 for its second. The next P follows
        // on R2, so 3 cells.
        QTest::newRow("PDF cover stands alone, its next page on the first side")
                << "right" << true << "VP" << "C0 R2" << "C0+L1 R2" << 3;
        QTest::newRow("PDF without spreads: each page a spread of its own")
                << "right" << false << "PDP" << "C0 C1 C3" << "C0 C1+C2 C3" << 4;
        // The damaged file counts as one page and pairs like a picture: "R0 L0 R1", 2 cells.
        QTest::newRow("damaged PDF stands as one page") << "right" << true << "PXP" << "R0 L0 R1" << "R0 L0 R1" << 2;
        QTest::newRow("missing PDF stands as one page") << "right" << true << "PMP" << "R0 L0 R1" << "R0 L0 R1" << 2;
        QTest::newRow("FIFO named as a PDF is never opened")
                << "right" << true << "PQP" << "R0 L0 R1" << "R0 L0 R1" << 2;
    }
    void pdfSpreadLayout()
    {
        QFETCH(QString, direction);
        QFETCH(bool, spread);
        QFETCH(QString, rows);
        QFETCH(QString, layout);
        QFETCH(QString, pages);
        QFETCH(int, cells);
        QList<DocumentItem> items;
        for (const QChar token : rows) {
            items << pdfTokenItem(token);
            // An empty path means pdfItem could not write its PDF or the token was unknown. The
            // layout checks below would then fail for a setup reason instead.
            QVERIFY(!items.last().path.isEmpty());
        }

        DocumentListModel model;
        model.setPageProgressionDirection(direction);
        model.setAllowSpread(spread);
        // qAsConst keeps the range-for from detaching the shared list.
        for (const DocumentItem& item : qAsConst(items))
            model.append(item);
        QSignalSpy counted(&model, &DocumentListModel::typesSettingPageCountChanged);
        model.updateTypesetting();
        QCOMPARE(layoutOf(model), layout);
        QCOMPARE(pagesOf(model), pages);
        QCOMPARE(counted.count(), 1);
        QCOMPARE(counted.first().first().toInt(), cells);
        QCOMPARE(model.property("typesSettingPageCount").toInt(), cells);

        // Appended one by one, when the first row stands where it would:
        // each row goes on from the last page of the row before.
        DocumentListModel appended;
        appended.setPageProgressionDirection(direction);
        appended.setAllowSpread(spread);
        for (const DocumentItem& item : qAsConst(items))
            QVERIFY(appended.appendLaidOut(item));
        // The appended layout is compared only when its first cell matches, for the same reason as
        // in spreadLayout; left-to-right rows start with L and are skipped.
        if (layoutOf(appended).left(2) == layout.left(2)) {
            QCOMPARE(layoutOf(appended), layout);
            QCOMPARE(pagesOf(appended), pages);
            QCOMPARE(appended.typesSettingPageCount(), cells);
        }
    }

    // What moves a PDF's pages lays the list out again: its first-page
    // position, and the row set to a file of another count of pages.
    void pdfChangesLayOutAgain()
    {
        // Starts from P, a one-page odd PDF and P, which lay out like three pictures: R0 L0 R1.
        DocumentListModel model;
        model.setPageProgressionDirection(QStringLiteral("right"));
        model.setAllowSpread(true);
        QVERIFY(model.appendLaidOut(itemFromToken('P')));
        QVERIFY(model.appendLaidOut(pdfItem("changing.pdf", 1, true)));
        QVERIFY(model.appendLaidOut(itemFromToken('P')));
        QCOMPARE(layoutOf(model), QStringLiteral("R0 L0 R1"));

        // Switching the PDF to an even first page pushes it to a new spread at R1. The last P then
        // pairs with it at L1.
        model.update(1, DocumentListModel::FirstPagePositionRole, int(Document::FirstPagePosition::Even));
        QCOMPARE(layoutOf(model), QStringLiteral("R0 R1 L1"));

        // The same file, now of three pages.
        const QString path = model.at(1).path;
        // The PDF is removed and written again under the same path, so its row changes page count
        // without changing path.
        QVERIFY(QFile::remove(path));
        QVERIFY(TestSupport::writePdf(path, QVector<QSizeF>(3, QSizeF(300, 400)).toList(), Qt::gray));
        QSignalSpy pages(&model, &DocumentListModel::typesSettingPageCountChanged);
        // Setting the same path again must still lay out again, because the page count changed.
        // The PDF now takes R1 L1 R2, and P goes to L2, 3 cells.
        model.update(1, DocumentListModel::FilePathRole, path);
        QCOMPARE(layoutOf(model), QStringLiteral("R0 R1 L2"));
        // A single signal carries the new count of 3, not one signal per row moved.
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.first().first().toInt(), 3);
    }

    // A PDF cover stays first while the direction and the spread switch move
    // the pages after it: its row tells the view that they moved.
    void pdfCoverPagesMovedAreReported_data()
    {
        // true turns the direction to left to right, false switches spreads off; both keep the
        // cover first.
        QTest::addColumn<bool>("turnDirection");  // else the spreads go off
        QTest::addColumn<QString>("pages");
        // Left to right, the cover's second page moves from L1 to R1, and the P after it moves
        // from R2 to L2.
        QTest::newRow("turned left to right") << true << "C0+R1 L2";
        QTest::newRow("spreads off") << false << "C0+C1 C2";
    }
    void pdfCoverPagesMovedAreReported()
    {
        QFETCH(bool, turnDirection);
        QFETCH(QString, pages);
        DocumentListModel model;
        model.setPageProgressionDirection(QStringLiteral("right"));
        model.setAllowSpread(true);
        QVERIFY(model.appendLaidOut(pdfTokenItem('V')));
        QVERIFY(model.appendLaidOut(itemFromToken('P')));
        // Before the switch: the cover's first page on C0, its second on L1, then P on R2.
        QCOMPARE(pagesOf(model), QStringLiteral("C0+L1 R2"));

        QSignalSpy changed(&model, &DocumentListModel::dataChanged);
        if (turnDirection)
            model.setPageProgressionDirection(QStringLiteral("left"));
        else
            model.setAllowSpread(false);
        QCOMPARE(pagesOf(model), pages);
        bool told = false;
        // Argument 2 of dataChanged is the roles vector. An empty vector means every role changed,
        // so it counts as telling the view, just like an explicit PagePlacesRole.
        for (const QList<QVariant>& signal : qAsConst(changed)) {
            const QVector<int> roles = signal.at(2).value<QVector<int>>();
            // Only row 0, the cover, counts: its first page stays C0, but its second page moved,
            // and the view has to hear about it.
            told = told || (signal.at(0).toModelIndex().row() == 0
                            && (roles.isEmpty() || roles.contains(DocumentListModel::PagePlacesRole)));
        }
        QVERIFY(told);
    }

    void firstRowRightUntilDirectionChanges()
    {
        DocumentListModel model;
        model.setAllowSpread(true);
        // No direction has been set, and the first row is laid out on Right.
        QVERIFY(model.appendLaidOut(makeItem(ContentType::Text, touch("a.txt"))));
        QCOMPARE(model.at(0).page_spread, PageSpreadType::Right);
        QSignalSpy direction(&model, &DocumentListModel::pageProgressionDirectionChanged);
        // Changing the direction lays the rows out again, moving the one row to Left, and emits
        // the change once.
        model.setPageProgressionDirection(QStringLiteral("left"));
        QCOMPARE(model.at(0).page_spread, PageSpreadType::Left);
        QCOMPARE(direction.count(), 1);
        model.setPageProgressionDirection(QStringLiteral("up"));  // not a direction: ignored
        QCOMPARE(model.pageProgressionDirection(), QStringLiteral("left"));
        // Setting the direction it already has emits nothing, so the count stays 1.
        model.setPageProgressionDirection(QStringLiteral("left"));
        QCOMPARE(direction.count(), 1);
    }

    void spreadSwitchLaysOutAgain()
    {
        DocumentListModel model;
        model.setPageProgressionDirection(QStringLiteral("right"));
        model.setAllowSpread(true);
        // touch makes the same a.txt each time, so the four rows share one file.
        for (int i = 0; i < 4; i++)
            QVERIFY(model.appendLaidOut(makeItem(ContentType::Text, touch("a.txt"))));
        QCOMPARE(layoutOf(model), QStringLiteral("R0 L0 R1 L1"));
        QSignalSpy spread(&model, &DocumentListModel::allowSpreadChanged);
        // Switching spreads off lays out again at once: every row gets its own centred cell.
        model.setAllowSpread(false);
        QCOMPARE(layoutOf(model), QStringLiteral("C0 C1 C2 C3"));
        QCOMPARE(spread.count(), 1);
        // The allowSpreadChanged signal carries the new value.
        QCOMPARE(spread.first().first().toBool(), false);
    }

    // ---- append, insert and the contents page ---------------------------------

    void secondContentsPageRefused_data()
    {
        // The three ways a second contents page could arrive. Each must be refused and leave the
        // list unchanged.
        QTest::addColumn<QString>("how");
        QTest::newRow("append") << "append";
        QTest::newRow("insert") << "insert";
        QTest::newRow("insertToc") << "insertToc";
    }
    void secondContentsPageRefused()
    {
        QFETCH(QString, how);
        DocumentListModel model;
        model.append(makeItem(ContentType::Text, touch("a.txt")));
        // insertToc places the contents page before row 0, the one text row.
        model.insertToc(0);
        QCOMPARE(model.count(), 2);
        QVERIFY(model.containTocPage());
        QCOMPARE(model.at(0).content_type, ContentType::Toc);
        QCOMPARE(model.at(0).path, QStringLiteral("Toc"));
        // The contents page has no file, yet it is marked as existing, so it never counts as
        // missing.
        QVERIFY(model.at(0).exist_file);

        // The spy starts after the first contents page, so it sees only the refused attempt.
        QSignalSpy count(&model, &DocumentListModel::countChanged);
        DocumentItem toc = makeItem(ContentType::Toc, QStringLiteral("second"));
        if (how == "append")
            QVERIFY(!model.append(toc));
        else if (how == "insert")
            QVERIFY(!model.insert(1, toc));
        else
            model.insertToc(1);
        QCOMPARE(model.count(), 2);
        QCOMPARE(count.count(), 0);
        // The first contents page stays at row 0, so the refused one did not replace it either.
        QCOMPARE(model.at(0).path, QStringLiteral("Toc"));
    }

    void insertPlacesBeforeRow_data()
    {
        // The current row was 1 before the insert. Inserting at or before it pushes it to 2;
        // inserting after it leaves it at 1. A row of -1 or past the end puts the blank last, at
        // row 3.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("blankRow");
        QTest::addColumn<int>("current");  // current row afterwards (it was 1)
        QTest::newRow("before the first row") << 0 << 0 << 2;
        QTest::newRow("before the current row") << 1 << 1 << 2;
        QTest::newRow("after the current row") << 2 << 2 << 1;
        QTest::newRow("at the end") << 3 << 3 << 1;
        QTest::newRow("no current row goes last") << -1 << 3 << 1;
        QTest::newRow("past the end goes last") << 9 << 3 << 1;
    }
    void insertPlacesBeforeRow()
    {
        QFETCH(int, row);
        QFETCH(int, blankRow);
        QFETCH(int, current);
        DocumentListModel model;
        model.setPageProgressionDirection(QStringLiteral("right"));
        model.setAllowSpread(true);
        for (const char* name : { "a.txt", "b.txt", "c.txt" })
            QVERIFY(model.appendLaidOut(makeItem(ContentType::Text, touch(name))));
        model.select(1, DocumentListModel::NormalSelect);
        QSignalSpy modified(&model, &DocumentListModel::modified);
        // The blank goes in before row; out-of-range values append it, as the data rows show.
        model.insertBlank(row);
        QCOMPARE(model.count(), 4);
        QCOMPARE(model.at(blankRow).content_type, ContentType::Blank);
        QCOMPARE(model.at(blankRow).path, QStringLiteral("Blank"));
        QCOMPARE(model.currentSelectIndex(), current);
        // A blank pairs like a page, so all four rows give R0 L0 R1 L1 wherever the blank went.
        QCOMPARE(layoutOf(model), QStringLiteral("R0 L0 R1 L1"));
        QVERIFY(!modified.isEmpty());
    }

    void appendSetsFlags_data()
    {
        // Each row appends one item of a kind and names the one flag that kind must raise.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("flag");
        QTest::newRow("contents page") << int(ContentType::Toc) << "containTocPage";
        QTest::newRow("text file") << int(ContentType::Text) << "containTextPage";
        QTest::newRow("Word file") << int(ContentType::Word) << "containWordPage";
        QTest::newRow("Markdown file") << int(ContentType::Markdown) << "containMarkdownPage";
        QTest::newRow("unsupported file") << int(ContentType::Unknown) << "containUnsupportFiles";
    }
    void appendSetsFlags()
    {
        QFETCH(int, type);
        QFETCH(QString, flag);
        // Flags are read by property name, as the view reads them. Every flag except the one named
        // must stay false.
        const QStringList flags { "containTocPage", "containTextPage", "containWordPage",
                                  "containMarkdownPage", "containUnsupportFiles", "containCoverPage",
                                  "containEmptyHeadingTextFiles" };
        DocumentListModel model;
        QSignalSpy count(&model, &DocumentListModel::countChanged);
        QSignalSpy modified(&model, &DocumentListModel::modified);
        // The file name "file.any" does not decide the kind: the content type given in the item
        // does.
        QVERIFY(model.append(makeItem(ContentType(type), touch("file.any"))));
        for (const QString& name : flags)
            QCOMPARE(model.property(qPrintable(name)).toBool(), name == flag);
        QCOMPARE(count.count(), 1);
        QCOMPARE(modified.count(), 1);
        // modified carries true for a change the user made.
        QCOMPARE(modified.first().first().toBool(), true);

        // Removing the only row must drop every flag again, including the one append raised.
        model.remove(0);
        for (const QString& name : flags)
            QVERIFY2(!model.property(qPrintable(name)).toBool(), qPrintable(name));
    }

    void writableFlagsOnlySwitchOn()
    {
        DocumentListModel model;
        QSignalSpy toc(&model, &DocumentListModel::containTocPageChanged);
        // Setting false when already false emits nothing.
        model.setContainTocPage(false);
        QCOMPARE(toc.count(), 0);
        model.setContainTocPage(true);
        QVERIFY(model.containTocPage());
        // Once set true, the flag cannot be cleared through the setter. It stays true, and no
        // second signal is emitted.
        model.setContainTocPage(false);
        QVERIFY(model.containTocPage());
        QCOMPARE(toc.count(), 1);
    }

    // ---- update rules ---------------------------------------------------------

    void updateRules_data()
    {
        // value is what update is asked to store; expected is what the role reads afterwards. A
        // refused update leaves the row as it was after append.
        QTest::addColumn<int>("type");
        QTest::addColumn<Roles>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        const int text = int(ContentType::Text), blank = int(ContentType::Blank), toc = int(ContentType::Toc);
        const int pdf = int(ContentType::Pdf), unknown = int(ContentType::Unknown);
        QTest::newRow("heading level on a text file") << text << DocumentListModel::HeadingLevelRole << QVariant(3) << QVariant(3);
        // A blank page takes no heading, so its level stays 0.
        QTest::newRow("no heading level on a blank page") << blank << DocumentListModel::HeadingLevelRole << QVariant(3) << QVariant(0);
        QTest::newRow("no heading level on a contents page") << toc << DocumentListModel::HeadingLevelRole << QVariant(3) << QVariant(0);
        QTest::newRow("no heading text on an unsupported file") << unknown << DocumentListModel::HeadingTextRole << QVariant("x") << QVariant(QString());
        QTest::newRow("image handling on a PDF") << pdf << DocumentListModel::ImageHandlingRole << QVariant(2) << QVariant(2);
        QTest::newRow("no image handling on a contents page") << toc << DocumentListModel::ImageHandlingRole << QVariant(2) << QVariant(0);
        QTest::newRow("contents level on a contents page") << toc << DocumentListModel::TocLevelRole << QVariant(3) << QVariant(3);
        QTest::newRow("contents level on a PDF") << pdf << DocumentListModel::TocLevelRole << QVariant(2) << QVariant(2);
        // A text file takes no contents level, so the row keeps 1, the level it had after append.
        QTest::newRow("no contents level on a text file") << text << DocumentListModel::TocLevelRole << QVariant(3) << QVariant(1);
        QTest::newRow("first page position on any row") << blank << DocumentListModel::FirstPagePositionRole << QVariant(1) << QVariant(1);
        QTest::newRow("page label on any row") << text << DocumentListModel::PageNumberRole << QVariant("ii") << QVariant("ii");
        // Only some kinds can be the cover: the PDF row below takes it, a text row does not.
        QTest::newRow("no cover on a text file") << text << DocumentListModel::IsCoverRole << QVariant(true) << QVariant(false);
        QTest::newRow("cover on a PDF") << pdf << DocumentListModel::IsCoverRole << QVariant(true) << QVariant(true);
        // Read-only roles ignore the write. The file name stays "row.txt", the name touch gave
        // every row.
        QTest::newRow("file name is read only") << text << DocumentListModel::FileNameRole << QVariant("b.txt") << QVariant("row.txt");
        QTest::newRow("content type is read only") << text << DocumentListModel::ContentTypeRole << QVariant(3) << QVariant(text);
        QTest::newRow("existence is read only") << text << DocumentListModel::ExistFileRole << QVariant(false) << QVariant(true);
        QTest::newRow("image map flag is read only") << text << DocumentListModel::HasImageMapRole << QVariant(true) << QVariant(false);
    }
    // Every kind, even Pdf and Toc, is made on the same file row.txt, because update rules go by
    // the item's content type, not by its file.
    void updateRules()
    {
        QFETCH(int, type);
        QFETCH(Roles, role);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        DocumentListModel model;
        DocumentItem item = makeItem(ContentType(type), touch("row.txt"));
        // Every row starts with no image handling, so a stored image handling value shows up as a
        // change.
        item.image_handling = ImageHandlingType::None;
        QVERIFY(model.append(item));
        model.update(0, role, value);
        QCOMPARE(model.item(0, role), expected);
    }

    void updateReportsOnlyChanges()
    {
        DocumentListModel model;
        model.append(makeItem(ContentType::Text, touch("a.txt")));
        QSignalSpy changed(&model, &DocumentListModel::dataChanged);
        QSignalSpy modified(&model, &DocumentListModel::modified);
        // A real change emits dataChanged and modified once each.
        model.update(0, DocumentListModel::HeadingLevelRole, 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(modified.count(), 1);
        // Writing the same level again emits neither signal.
        model.update(0, DocumentListModel::HeadingLevelRole, 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(modified.count(), 1);
        // Cell placement is layout, so it emits dataChanged for the view but does not mark the
        // book as edited.
        model.update(0, DocumentListModel::TypesSettingIndexRole, 5);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(modified.count(), 1);  // layout is not a user change
    }

    // The rows a run failed on are marked; the marks follow their rows and
    // are no edit of the book.
    void failedRowsMarked()
    {
        DocumentListModel model;
        for (const char* name : { "a.txt", "b.txt", "c.txt" })
            model.append(makeItem(ContentType::Text, touch(name)));
        QSignalSpy changed(&model, &DocumentListModel::dataChanged);
        QSignalSpy modified(&model, &DocumentListModel::modified);
        // One character per row: 'x' where FailedRole is true, '-' elsewhere.
        const auto marks = [&model] {
            QString text;
            for (int row = 0; row < model.count(); row++)
                text += model.item(row, DocumentListModel::FailedRole).toBool() ? QLatin1Char('x') : QLatin1Char('-');
            return text;
        };
        // Marks take row numbers. Marking emits one dataChanged but no modified.
        model.setFailedRows({1});
        QCOMPARE(marks(), QStringLiteral("-x-"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(modified.count(), 0);
        // The mark travels with b.txt to row 0, so it belongs to the row, not to the row number.
        model.move(1, 0);
        QCOMPARE(marks(), QStringLiteral("x--"));
        QCOMPARE(model.item(0, DocumentListModel::FileNameRole).toString(), QStringLiteral("b.txt"));
        // The spy is emptied first, so the check below covers only the clearing.
        modified.clear();
        model.setFailedRows({});
        QCOMPARE(marks(), QStringLiteral("---"));
        QCOMPARE(modified.count(), 0);
    }

    // A path update is accepted only when the file is there.
    void filePathOnlyToExistingFile()
    {
        DocumentListModel model;
        model.append(makeItem(ContentType::Text, touch("a.txt")));
        const QString other = touch("b.txt");
        // The path does not exist, so the row keeps a.txt.
        model.update(0, DocumentListModel::FilePathRole, m_dir.filePath("missing.txt"));
        QCOMPARE(model.at(0).path, m_dir.filePath("a.txt"));
        model.update(0, DocumentListModel::FilePathRole, other);
        QCOMPARE(model.at(0).path, other);
        // The file name role follows the new path.
        QCOMPARE(model.item(0, DocumentListModel::FileNameRole).toString(), QStringLiteral("b.txt"));
    }

    void headingTextControlsBecomeSpaces_data()
    {
        // Each control character except tab turns into one space, so CR LF becomes two spaces:
        // "one\r\ntwo" is stored as "one  two".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("line feed") << "one\ntwo" << "one two";
        QTest::newRow("carriage return and line feed") << "one\r\ntwo" << "one  two";
        // The literal is split so each escape stops at two digits. Written as one string, "\x07b"
        // would read as a single character 0x7b, and "\x0cd" as 0xcd.
        QTest::newRow("bell, backspace, form feed, vertical tab") << QString("a\x07" "b\x08" "c\x0c" "d\x0b" "e") << "a b c d e";
        QTest::newRow("tab stays") << "a\tb" << "a\tb";
        QTest::newRow("plain text") << QString::fromUtf8("第一章") << QString::fromUtf8("第一章");
    }
    void headingTextControlsBecomeSpaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        DocumentListModel model;
        // A Word row accepts heading text, so the stored value shows what the filter did.
        model.append(makeItem(ContentType::Word, touch("a.docx")));
        model.update(0, DocumentListModel::HeadingTextRole, text);
        QCOMPARE(model.at(0).heading_text, stored);
    }

    void coverMovesBetweenImages()
    {
        DocumentListModel model;
        model.setPageProgressionDirection(QStringLiteral("right"));
        model.setAllowSpread(true);
        QVERIFY(model.appendLaidOut(makeItem(ContentType::Image, touch("1.png"))));
        QVERIFY(model.appendLaidOut(makeItem(ContentType::Image, touch("2.png"))));
        QVERIFY(model.appendLaidOut(makeItem(ContentType::Text, touch("3.txt"))));
        // The first image becomes the cover, takes C0 alone, and the other two rows pair as R1 L1.
        model.update(0, DocumentListModel::IsCoverRole, true);
        QVERIFY(model.containCoverPage());
        QCOMPARE(layoutOf(model), QStringLiteral("C0 R1 L1"));
        // getCoverPageItem points into the model's own storage: the address of row 0.
        QCOMPARE(model.getCoverPageItem(), &model.at(0));

        // Making a second image the cover takes the mark away from the first, so only one row is
        // the cover at a time.
        model.update(1, DocumentListModel::IsCoverRole, true);
        QVERIFY(!model.at(0).is_cover);
        QVERIFY(model.at(1).is_cover);
        // The book opens on the cover; the first row follows it.
        QCOMPARE(layoutOf(model), QStringLiteral("R1 C0 L1"));
        QCOMPARE(model.getCoverPageItem(), &model.at(1));

        model.update(2, DocumentListModel::IsCoverRole, true);  // a text file is never the cover
        QVERIFY(model.at(1).is_cover);
        QVERIFY(!model.at(2).is_cover);

        // Clearing the only cover clears the flag, and no cover item is returned.
        model.update(1, DocumentListModel::IsCoverRole, false);
        QVERIFY(!model.containCoverPage());
        QCOMPARE(model.getCoverPageItem(), nullptr);
    }

    void coverWithMissingFileIsNoCover()
    {
        DocumentListModel model;
        // The cover image's file is marked as not existing.
        DocumentItem item = makeItem(ContentType::Image, m_dir.filePath("gone.png"), false);
        item.is_cover = true;
        model.append(item);
        // The flag counts the cover mark even though the file is gone.
        QVERIFY(model.containCoverPage());
        // getCoverPageItem only returns a cover whose file exists, so here it is null.
        QCOMPARE(model.getCoverPageItem(), nullptr);
    }

    void emptyHeadingTextFlag()
    {
        DocumentListModel model;
        model.append(makeItem(ContentType::Image, touch("a.png")));
        // The flag goes on when an image has a heading level but no heading text. A cover is
        // exempt, and text clears it: on, off, on, off, which makes 4 signals.
        QSignalSpy flag(&model, &DocumentListModel::containEmptyHeadingTextFilesChanged);
        model.update(0, DocumentListModel::HeadingLevelRole, 1);
        QVERIFY(model.containEmptyHeadingTextFiles());
        model.update(0, DocumentListModel::IsCoverRole, true);
        QVERIFY(!model.containEmptyHeadingTextFiles());
        model.update(0, DocumentListModel::IsCoverRole, false);
        QVERIFY(model.containEmptyHeadingTextFiles());
        model.update(0, DocumentListModel::HeadingTextRole, QStringLiteral("Frontispiece"));
        QVERIFY(!model.containEmptyHeadingTextFiles());
        QCOMPARE(flag.count(), 4);
    }

    void updateCurrentOrSelectedRows()
    {
        DocumentListModel model;
        for (const char* name : { "a.txt", "b.txt", "c.txt", "d.txt" })
            model.append(makeItem(ContentType::Text, touch(name)));
        model.select(1, DocumentListModel::NormalSelect);
        // With no row given, update writes to the current row while only one row is selected.
        model.update(DocumentListModel::HeadingLevelRole, 2);
        QCOMPARE(model.at(1).heading_level, 2);
        QCOMPARE(model.at(0).heading_level, 0);

        // SeparateSelect adds row 3 to row 1, so the model is now selecting several rows.
        model.select(3, DocumentListModel::SeparateSelect);
        QVERIFY(model.multiSelecting());
        // While several rows are selected, update writes to each selected row and to no other.
        model.update(DocumentListModel::HeadingLevelRole, 5);
        QCOMPARE(model.at(1).heading_level, 5);
        QCOMPARE(model.at(3).heading_level, 5);
        QCOMPARE(model.at(2).heading_level, 0);
    }

    // ---- selection, removal and moves -------------------------------------------

    void selection_data()
    {
        // The first number is selected with NormalSelect and the rest with method, in order.
        // Example "range select up": the anchor is 3, a range to 0 selects 0 to 3, and the current
        // row stays 3.
        QTest::addColumn<QList<int>>("normal");  // NormalSelect of the first, then the others in order
        QTest::addColumn<int>("method");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("multi");
        QTest::newRow("normal select moves the selection") << QList<int> { 1, 3 } << int(DocumentListModel::NormalSelect) << QList<int> { 3 } << 3 << false;
        QTest::newRow("range select down keeps anchor") << QList<int> { 1, 3 } << int(DocumentListModel::RangeSelect) << QList<int> { 1, 2, 3 } << 1 << true;
        QTest::newRow("range select up keeps anchor") << QList<int> { 3, 0 } << int(DocumentListModel::RangeSelect) << QList<int> { 0, 1, 2, 3 } << 3 << true;
        QTest::newRow("range onto the anchor changes nothing") << QList<int> { 2, 2 } << int(DocumentListModel::RangeSelect) << QList<int> { 2 } << 2 << false;
        QTest::newRow("separate select adds a row") << QList<int> { 0, 4 } << int(DocumentListModel::SeparateSelect) << QList<int> { 0, 4 } << 4 << true;
        // Selecting the only selected row again unselects it, leaving nothing selected, but the
        // current index stays 2.
        QTest::newRow("separate select of the only row unselects it") << QList<int> { 2, 2 } << int(DocumentListModel::SeparateSelect) << QList<int> {} << 2 << false;
        // 0 is selected, 4 is added, and 4 again removes it. That leaves 0 alone, current, and no
        // longer a multiple selection.
        QTest::newRow("separate select ending a multiple selection") << QList<int> { 0, 4, 4 } << int(DocumentListModel::SeparateSelect) << QList<int> { 0 } << 0 << false;
        // With five rows, 7 is out of range, so the selection of 1 stays.
        QTest::newRow("row outside the list ignored") << QList<int> { 1, 7 } << int(DocumentListModel::SeparateSelect) << QList<int> { 1 } << 1 << false;
        QTest::newRow("negative row ignored") << QList<int> { 1, -1 } << int(DocumentListModel::NormalSelect) << QList<int> { 1 } << 1 << false;
    }
    void selection()
    {
        QFETCH(QList<int>, normal);
        QFETCH(int, method);
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(bool, multi);
        DocumentListModel model;
        // Five rows, named 0.txt to 4.txt, so rows 0 to 4 exist for every data row.
        for (int i = 0; i < 5; i++)
            model.append(makeItem(ContentType::Text, touch(QStringLiteral("%1.txt").arg(i))));
        model.select(normal.first(), DocumentListModel::NormalSelect);
        QCOMPARE(model.currentSelectIndex(), normal.first());
        for (int i = 1; i < normal.count(); i++)
            model.select(normal.at(i), DocumentListModel::SelectMethodType(method));
        QCOMPARE(selectedRows(model), selected);
        QCOMPARE(model.selectCount(), selected.count());
        QCOMPARE(model.currentSelectIndex(), current);
        QCOMPARE(model.multiSelecting(), multi);
    }

    void currentSelectContentType()
    {
        DocumentListModel model;
        // An empty model reports Unknown as the current row's kind.
        QCOMPARE(model.currentSelectContentType(), int(ContentType::Unknown));
        model.append(makeItem(ContentType::Pdf, touch("a.pdf")));
        // The spy starts after the append, so the one signal comes from the selection.
        QSignalSpy type(&model, &DocumentListModel::currentSelectContentTypeChanged);
        model.select(0, DocumentListModel::NormalSelect);
        QCOMPARE(model.currentSelectContentType(), int(ContentType::Pdf));
        QCOMPARE(type.count(), 1);
        QCOMPARE(type.first().first().toInt(), int(ContentType::Pdf));
        // Index 5 is past the one row, so the kind falls back to Unknown.
        model.setCurrentSelectIndex(5);
        QCOMPARE(model.currentSelectContentType(), int(ContentType::Unknown));
    }

    void removeSelectedRows()
    {
        DocumentListModel model;
        for (const char* name : { "0.txt", "1.txt", "2.txt", "3.txt", "4.txt" })
            model.append(makeItem(ContentType::Text, touch(name)));
        model.select(1, DocumentListModel::NormalSelect);
        model.select(2, DocumentListModel::SeparateSelect);
        model.select(4, DocumentListModel::SeparateSelect);
        // remove() with no row removes every selected row: rows 1, 2 and 4 go, leaving 0.txt and
        // 3.txt.
        model.remove();
        QCOMPARE(model.count(), 2);
        QCOMPARE(model.item(0, DocumentListModel::FileNameRole).toString(), QStringLiteral("0.txt"));
        QCOMPARE(model.item(1, DocumentListModel::FileNameRole).toString(), QStringLiteral("3.txt"));
        QVERIFY(!model.multiSelecting());
    }

    void removeCurrentRowSelectsNeighbour_data()
    {
        // Removing the middle row keeps index 1, which now holds the old row 2. Removing the last
        // row selects the new last row. Removing row 0 keeps 0.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("current");
        QTest::newRow("middle row keeps its place") << 1 << 1;
        QTest::newRow("last row selects the new last") << 2 << 1;
        QTest::newRow("first row") << 0 << 0;
    }
    void removeCurrentRowSelectsNeighbour()
    {
        QFETCH(int, row);
        QFETCH(int, current);
        DocumentListModel model;
        for (const char* name : { "0.txt", "1.txt", "2.txt" })
            model.append(makeItem(ContentType::Text, touch(name)));
        model.select(row, DocumentListModel::NormalSelect);
        QSignalSpy count(&model, &DocumentListModel::countChanged);
        // countChanged fires once for the removal.
        model.remove();
        QCOMPARE(model.count(), 2);
        QCOMPARE(count.count(), 1);
        QCOMPARE(model.currentSelectIndex(), current);
        // After the removal, only the new current row is selected.
        QCOMPARE(selectedRows(model), QList<int> { current });
    }

    void moveExchangesNeighbours_data()
    {
        // Each case moves row from to an adjacent row to, which swaps the two. The current row was
        // 1 and follows the moved row when that row was current. Moves with an out-of-range or
        // equal source or target change nothing.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("current");  // current row afterwards; it was 1
        QTest::newRow("one down") << 1 << 2 << "acbd" << 2;
        QTest::newRow("one up") << 1 << 0 << "bacd" << 0;
        QTest::newRow("rows not current") << 2 << 3 << "abdc" << 1;
        QTest::newRow("same row") << 1 << 1 << "abcd" << 1;
        QTest::newRow("target outside the list") << 3 << 4 << "abcd" << 1;
        QTest::newRow("negative source") << -1 << 0 << "abcd" << 1;
    }
    void moveExchangesNeighbours()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        QFETCH(int, current);
        DocumentListModel model;
        for (const char* name : { "a.txt", "b.txt", "c.txt", "d.txt" })
            model.append(makeItem(ContentType::Text, touch(name)));
        model.select(1, DocumentListModel::NormalSelect);
        model.move(from, to);
        QString names;
        // The first letter of each file name gives the row order as a short string.
        for (int row = 0; row < model.count(); row++)
            names += model.item(row, DocumentListModel::FileNameRole).toString().left(1);
        QCOMPARE(names, order);
        QCOMPARE(model.currentSelectIndex(), current);
    }

    void clearEmptiesEverything()
    {
        DocumentListModel model;
        model.append(makeItem(ContentType::Text, touch("a.txt")));
        model.append(makeItem(ContentType::Unknown, touch("b.xyz")));
        // The contents page goes to row 0 and then b.xyz is selected, so clear has flags and a
        // selection to reset.
        model.insertToc(0);
        model.select(1, DocumentListModel::NormalSelect);
        QSignalSpy index(&model, &DocumentListModel::currentSelectIndexChanged);
        QSignalSpy pages(&model, &DocumentListModel::typesSettingPageCountChanged);
        model.clear();
        QCOMPARE(model.count(), 0);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.currentSelectIndex(), -1);
        // The current index drops to -1 with one signal, and the page count drops to 0 with one
        // signal.
        QCOMPARE(index.count(), 1);
        QCOMPARE(pages.count(), 1);
        QCOMPARE(model.typesSettingPageCount(), 0);
        QVERIFY(!model.containTocPage());
        QVERIFY(!model.containTextPage());
        QVERIFY(!model.containUnsupportFiles());
        // A new contents page is accepted after clear, so the contents flag was reset too.
        model.insertToc(0);
        QCOMPARE(model.count(), 1);
    }

    // ---- sort -----------------------------------------------------------------

    void sort_data()
    {
        // Sorting keeps the cover first, drops the contents page, blank and unsupported rows, and
        // compares numbers as numbers, so z9 comes before z10. Descending order reverses the rest,
        // but the cover still leads. By file name, folders are ignored: a2 before z9 before z10.
        QTest::addColumn<int>("by");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("by path ascending, numbers in order") << int(DocumentListModel::SortByPath) << int(Qt::AscendingOrder)
                << QStringList { "b/cover.png", "a/z9.txt", "a/z10.txt", "b/a2.txt" };
        QTest::newRow("by path descending, cover still first") << int(DocumentListModel::SortByPath) << int(Qt::DescendingOrder)
                << QStringList { "b/cover.png", "b/a2.txt", "a/z10.txt", "a/z9.txt" };
        QTest::newRow("by file name ignores folders") << int(DocumentListModel::SortByFileName) << int(Qt::AscendingOrder)
                << QStringList { "b/cover.png", "b/a2.txt", "a/z9.txt", "a/z10.txt" };
    }
    void sort()
    {
        QFETCH(int, by);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        DocumentListModel model;
        model.setPageProgressionDirection(QStringLiteral("right"));
        model.setAllowSpread(true);
        // The rows end up as contents, blank, z10, a2, a.xyz, cover, z9: seven rows, of which
        // sorting keeps four.
        model.append(makeItem(ContentType::Text, touch("a/z10.txt")));
        model.insertToc(0);
        model.append(makeItem(ContentType::Text, touch("b/a2.txt")));
        model.append(makeItem(ContentType::Unknown, touch("a/a.xyz")));
        model.insertBlank(1);
        DocumentItem cover = makeItem(ContentType::Image, touch("b/cover.png"));
        cover.is_cover = true;
        model.append(cover);
        model.append(makeItem(ContentType::Text, touch("a/z9.txt")));
        QVERIFY(model.containTocPage());
        QVERIFY(model.containUnsupportFiles());

        QSignalSpy modified(&model, &DocumentListModel::modified);
        // The ascending rows call sort without an order, so the default order is checked too.
        if (order == Qt::AscendingOrder)
            model.sort(DocumentListModel::SortItemType(by));
        else
            model.sort(DocumentListModel::SortItemType(by), Qt::SortOrder(order));
        QStringList paths;
        for (int row = 0; row < model.count(); row++)
            paths << QDir(m_dir.path()).relativeFilePath(model.at(row).path);
        QCOMPARE(paths, expected);
        QVERIFY(!model.containTocPage());
        QVERIFY(!model.containUnsupportFiles());
        // After the sort the rows are laid out again: the cover alone on C0, and the three text
        // rows pair from cell 1.
        QCOMPARE(layoutOf(model), QStringLiteral("C0 R1 L1 R2"));
        // Sorting moves the selection to row 0.
        QCOMPARE(model.currentSelectIndex(), 0);
        QCOMPARE(selectedRows(model), QList<int> { 0 });
        QVERIFY(!modified.isEmpty());

        // Sorting dropped the contents page, so a new one is accepted.
        model.insertToc(1);  // a contents page can be inserted again
        QCOMPARE(model.at(1).content_type, ContentType::Toc);
    }

    // ---- files ------------------------------------------------------------------

    void missingFiles()
    {
        DocumentListModel model;
        const QString later = m_dir.filePath("later.txt");
        // later.txt may remain from an earlier run, so it is removed to start with a missing file.
        QFile::remove(later);
        model.append(makeItem(ContentType::Text, later, QFile::exists(later)));
        model.append(makeItem(ContentType::Text, touch("present.txt")));
        // The blank takes row 0, which pushes later.txt to row 1.
        model.insertBlank(0);
        QVERIFY(model.missingFiles());
        // checkMissingFiles returns true while any row's file is missing.
        QVERIFY(model.checkMissingFiles());
        QVERIFY(!model.item(1, DocumentListModel::ExistFileRole).toBool());
        // The blank row has no file but counts as present.
        QVERIFY(model.item(0, DocumentListModel::ExistFileRole).toBool());

        // The file now appears on disk.
        touch("later.txt");
        QSignalSpy missing(&model, &DocumentListModel::missingFilesChanged);
        QSignalSpy modified(&model, &DocumentListModel::modified);
        // The check finds it, clears the missing state with one signal, and counts as one edit.
        QVERIFY(!model.checkMissingFiles());
        QVERIFY(model.item(1, DocumentListModel::ExistFileRole).toBool());
        QCOMPARE(missing.count(), 1);
        QCOMPARE(modified.count(), 1);
        // A second check finds nothing new, so modified is not emitted again.
        QVERIFY(!model.checkMissingFiles());
        QCOMPARE(modified.count(), 1);
    }

    void checkMissingFilesMarksInsertedPagesPresent()
    {
        DocumentListModel model;
        // Both rows start marked as missing: an unsupported file that does not exist, and a blank.
        model.append(makeItem(ContentType::Unknown, m_dir.filePath("nowhere.xyz"), false));
        model.append(makeItem(ContentType::Blank, QStringLiteral("Blank"), false));
        // The check clears both: neither kind counts as missing, and both rows end marked present.
        QVERIFY(!model.checkMissingFiles());
        QVERIFY(model.at(0).exist_file);
        QVERIFY(model.at(1).exist_file);
    }

    void appendMultipleDecidesKinds()
    {
        // Kinds go by extension, with any case: PNG is an image and DOCM a Word file; csv is
        // unsupported.
        const QString png = touch("multi/photo.PNG");
        const QString pdf = touch("multi/scan.pdf");
        const QString docx = touch("multi/novel.docx");
        const QString docm = touch("multi/macro.DOCM");
        const QString txt = touch("multi/story.txt");
        const QString md = touch("multi/notes.md");
        const QString other = touch("multi/data.csv");
        // A folder whose name ends in .txt must not become a text row.
        const QString folder = m_dir.filePath("multi/sub.txt");
        QDir().mkpath(folder);

        DocumentListModel model;
        model.setPageProgressionDirection(QStringLiteral("right"));
        model.setAllowSpread(true);
        // Nine entries, given as QUrl, URL text and a plain path. The folder and the missing file
        // are skipped, so seven rows remain.
        const QVariantList urls {
            QUrl::fromLocalFile(png), QUrl::fromLocalFile(pdf).toString(), docx,
            QUrl::fromLocalFile(docm), QUrl::fromLocalFile(txt), QUrl::fromLocalFile(md),
            QUrl::fromLocalFile(other), QUrl::fromLocalFile(folder),
            QUrl::fromLocalFile(m_dir.filePath("multi/missing.txt")) };
        QVERIFY(model.appendMultiple(urls));

        const QList<ContentType> kinds { ContentType::Image, ContentType::Pdf, ContentType::Word,
                                         ContentType::Word, ContentType::Text, ContentType::Markdown,
                                         ContentType::Unknown };
        QCOMPARE(model.count(), kinds.count());
        for (int row = 0; row < kinds.count(); row++) {
            QCOMPARE(model.at(row).content_type, kinds.at(row));
            QVERIFY(model.at(row).exist_file);
            // Image handling follows the same rule as makeItem: none for images, Fix for
            // everything else.
            QCOMPARE(model.at(row).image_handling,
                     kinds.at(row) == ContentType::Image ? ImageHandlingType::None : ImageHandlingType::Fix);
        }
        // A plain path is stored as given.
        QCOMPARE(model.at(2).path, docx);
        QVERIFY(model.containUnsupportFiles());
        QVERIFY(model.containMarkdownPage());
        // The one-byte PDF is a single page, so six rows pair up to L2. The unsupported row has
        // Fix and stands alone as C3.
        QCOMPARE(layoutOf(model), QStringLiteral("R0 L0 R1 L1 R2 L2 C3"));
    }

    void appendMultipleNotAList()
    {
        DocumentListModel model;
        // Input that is not a list is accepted as an empty batch: the call returns true and adds
        // nothing.
        QVERIFY(model.appendMultiple(QVariant()));
        QVERIFY(model.appendMultiple(QVariant(42)));
        QCOMPARE(model.count(), 0);
    }

    // ---- JSON texts -------------------------------------------------------------

    void imageMapRoundTrip_data()
    {
        QTest::addColumn<QList<QRect>>("areas");
        QTest::newRow("one area") << QList<QRect> { QRect(10, 20, 30, 40) };
        QTest::newRow("two areas in order") << QList<QRect> { QRect(0, 0, 1, 1), QRect(100, 5, 640, 480) };
        QTest::newRow("no area") << QList<QRect> {};
    }
    void imageMapRoundTrip()
    {
        QFETCH(QList<QRect>, areas);
        DocumentListModel model;
        model.append(makeItem(ContentType::Image, touch("map.png")));
        // A second row to receive the map through the JSON text.
        model.append(makeItem(ContentType::Image, touch("copy.png")));
        for (int i = 0; i < areas.count(); i++) {
            const QRect& r = areas.at(i);
            // Areas are given as link, x, y, width and height, and are kept in the order they were
            // added.
            model.appendImageMapItem(0, QStringLiteral("target%1.txt").arg(i), r.x(), r.y(), r.width(), r.height());
        }
        QCOMPARE(model.getImageMapCount(0), areas.count());
        QCOMPARE(model.item(0, DocumentListModel::HasImageMapRole).toBool(), !areas.isEmpty());

        // The text is an array with one object per area, with keys linkPath, x, y, w and h.
        const QString json = model.getImageMapByJSON(0);
        const QJsonArray array = QJsonDocument::fromJson(json.toUtf8()).array();
        QCOMPARE(array.count(), areas.count());
        for (int i = 0; i < areas.count(); i++) {
            const QJsonObject o = array.at(i).toObject();
            QCOMPARE(o.value("linkPath").toString(), QStringLiteral("target%1.txt").arg(i));
            QCOMPARE(o.value("x").toInt(), areas.at(i).x());
            QCOMPARE(o.value("y").toInt(), areas.at(i).y());
            QCOMPARE(o.value("w").toInt(), areas.at(i).width());
            QCOMPARE(o.value("h").toInt(), areas.at(i).height());
        }

        QSignalSpy modified(&model, &DocumentListModel::modified);
        // The text replaces row 1's map and counts as one edit, even when the array is empty.
        model.setImageMapFromJSON(1, json);
        QCOMPARE(modified.count(), 1);
        QCOMPARE(model.getImageMapCount(1), areas.count());
        for (int i = 0; i < areas.count(); i++) {
            QCOMPARE(model.at(1).image_map.at(i).rect, areas.at(i));
            QCOMPARE(model.at(1).image_map.at(i).link_path, QStringLiteral("target%1.txt").arg(i));
        }
        // What row 1 writes back is the same text, so the exchange is stable.
        QCOMPARE(model.getImageMapByJSON(1), json);
    }

    void imageMapFromOddJSON_data()
    {
        // Every row replaces the one old area. Input that is not an array, or does not parse,
        // leaves the map empty; missing coordinates read as 0.
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("areas");
        QTest::addColumn<QRect>("first");
        QTest::newRow("an object is no map") << R"({"x": 1})" << 0 << QRect();
        QTest::newRow("broken text") << "[{" << 0 << QRect();
        QTest::newRow("missing numbers are 0") << R"([{"linkPath": "a.txt", "w": 5, "h": 6}])" << 1 << QRect(0, 0, 5, 6);
        QTest::newRow("numbers as given") << R"([{"linkPath": "a.txt", "x": 7, "y": 8, "w": 9, "h": 10}])" << 1 << QRect(7, 8, 9, 10);
    }
    void imageMapFromOddJSON()
    {
        QFETCH(QString, json);
        QFETCH(int, areas);
        QFETCH(QRect, first);
        DocumentListModel model;
        model.append(makeItem(ContentType::Image, touch("map.png")));
        // An area that each data row must replace, so leftover state shows up as a wrong count.
        model.appendImageMapItem(0, QStringLiteral("old.txt"), 1, 1, 1, 1);
        model.setImageMapFromJSON(0, json);
        QCOMPARE(model.getImageMapCount(0), areas);
        if (areas > 0)
            QCOMPARE(model.at(0).image_map.first().rect, first);
    }

    void clearImageMap()
    {
        DocumentListModel model;
        model.append(makeItem(ContentType::Image, touch("map.png")));
        model.appendImageMapItem(0, QStringLiteral("a.txt"), 1, 2, 3, 4);
        QSignalSpy modified(&model, &DocumentListModel::modified);
        // Clearing removes every area and counts as one edit.
        model.clearImageMap(0);
        QCOMPARE(model.getImageMapCount(0), 0);
        QCOMPARE(modified.count(), 1);
    }

    void pageNumbersRoundTrip_data()
    {
        // A page number may come as a number or as numeric text, which is trimmed, so " 7 " is 7.
        // When a page appears twice, the later label wins. Text that is not a number, a missing
        // number, 0 and empty or blank text are all dropped. A root that is not an object gives no
        // labels.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("numbers as written by the model") << R"({"path": "x.pdf", "values": [{"content": 1, "epub": "i"}, {"content": 3, "epub": "iii"}]})"
                << QList<int> { 1, 3 } << QStringList { "i", "iii" };
        QTest::newRow("numbers as text from the page editor") << R"({"values": [{"content": "2", "epub": "ii"}, {"content": "5", "epub": "v"}]})"
                << QList<int> { 2, 5 } << QStringList { "ii", "v" };
        QTest::newRow("later label of a page wins") << R"({"values": [{"content": 4, "epub": "a"}, {"content": "4", "epub": "b"}]})"
                << QList<int> { 4 } << QStringList { "b" };
        QTest::newRow("no page number is dropped") << R"({"values": [{"content": "x", "epub": "bad"}, {"epub": "none"}, {"content": 0, "epub": "zero"}, {"content": 6, "epub": "6"}]})"
                << QList<int> { 6 } << QStringList { "6" };
        QTest::newRow("empty or blank page number is dropped") << R"({"values": [{"content": "", "epub": "empty"}, {"content": " ", "epub": "blank"}, {"content": " 7 ", "epub": "vii"}]})"
                << QList<int> { 7 } << QStringList { "vii" };
        QTest::newRow("not an object") << R"([1, 2])" << QList<int> {} << QStringList {};
    }
    void pageNumbersRoundTrip()
    {
        QFETCH(QString, json);
        QFETCH(QList<int>, pages);
        QFETCH(QStringList, labels);
        DocumentListModel model;
        const QString pdf = touch("book.pdf");
        model.append(makeItem(ContentType::Pdf, pdf));
        model.append(makeItem(ContentType::Pdf, touch("copy.pdf")));
        // A label on page 1 that every data row replaces, so the counts below also prove the old
        // label is gone.
        model.update(0, DocumentListModel::PageNumberRole, QStringLiteral("old"));
        QSignalSpy modified(&model, &DocumentListModel::modified);
        model.setPageNumberFromJSON(0, json);
        // Setting from text counts as one edit, even when nothing valid was in it.
        QCOMPARE(modified.count(), 1);
        QCOMPARE(model.at(0).page_numbers.count(), pages.count());
        for (int i = 0; i < pages.count(); i++) {
            QVERIFY(model.at(0).page_numbers.contains(pages.at(i)));
            QCOMPARE(model.at(0).page_numbers.value(pages.at(i)).content, pages.at(i));
            QCOMPARE(model.at(0).page_numbers.value(pages.at(i)).epub, labels.at(i));
        }

        // What the model writes it reads back unchanged, on any row.
        const QString written = model.getPageNumberByJSON(0);
        const QJsonObject root = QJsonDocument::fromJson(written.toUtf8()).object();
        // The written path is the row's own file, not the "x.pdf" in the input.
        QCOMPARE(root.value("path").toString(), pdf);
        const QJsonArray values = root.value("values").toArray();
        QCOMPARE(values.count(), pages.count());
        for (int i = 0; i < pages.count(); i++) {
            // Page numbers are written as JSON numbers, which QJsonValue reports with isDouble,
            // even when they were read as text.
            QVERIFY(values.at(i).toObject().value("content").isDouble());
            QCOMPARE(values.at(i).toObject().value("content").toInt(), pages.at(i));
            QCOMPARE(values.at(i).toObject().value("epub").toString(), labels.at(i));
        }
        // Row 1 takes the text row 0 wrote, and must end up with the same labels.
        model.setPageNumberFromJSON(1, written);
        QCOMPARE(model.at(1).page_numbers.count(), pages.count());
        for (int page : pages)
            QCOMPARE(model.at(1).page_numbers.value(page).epub, model.at(0).page_numbers.value(page).epub);
    }

    void pageLabelRoleUsesLowestPage()
    {
        DocumentListModel model;
        model.append(makeItem(ContentType::Pdf, touch("book.pdf")));
        QCOMPARE(model.item(0, DocumentListModel::PageNumberRole).toString(), QString());
        // The pages come unordered: 9, 5, 12, 7.
        model.setPageNumberFromJSON(0, R"({"values": [{"content": 9, "epub": "ix"}, {"content": 5, "epub": "v"}, {"content": 12, "epub": "xii"}, {"content": 7, "epub": "vii"}]})");
        // The role shows the label of the lowest page, 5, not the first one given.
        QCOMPARE(model.item(0, DocumentListModel::PageNumberRole).toString(), QStringLiteral("v"));
        // A write through the role changes only that lowest page's label; the other three stay as
        // they were.
        model.update(0, DocumentListModel::PageNumberRole, QStringLiteral("V"));
        QCOMPARE(model.at(0).page_numbers.value(5).epub, QStringLiteral("V"));
        QCOMPARE(model.at(0).page_numbers.value(9).epub, QStringLiteral("ix"));
        QCOMPARE(model.at(0).page_numbers.count(), 4);
    }

    void pageLabelRoleOnRowWithoutLabels()
    {
        DocumentListModel model;
        model.append(makeItem(ContentType::Image, touch("photo.png")));
        // On a row without labels, the write makes a label for page 1.
        model.update(0, DocumentListModel::PageNumberRole, QStringLiteral("3"));
        QCOMPARE(model.at(0).page_numbers.count(), 1);
        QCOMPARE(model.at(0).page_numbers.value(1).content, 1);
        QCOMPARE(model.at(0).page_numbers.value(1).epub, QStringLiteral("3"));
        QSignalSpy modified(&model, &DocumentListModel::modified);
        // Clearing removes every label and counts as one edit.
        model.clearPageNumber(0);
        QVERIFY(model.at(0).page_numbers.isEmpty());
        QCOMPARE(modified.count(), 1);

        // Even with no labels, the text has a values key holding an empty array.
        const QJsonObject root = QJsonDocument::fromJson(model.getPageNumberByJSON(0).toUtf8()).object();
        QVERIFY(root.contains("values"));
        QVERIFY(root.value("values").isArray());
        QVERIFY(root.value("values").toArray().isEmpty());
    }

    void headingList()
    {
        DocumentListModel model;
        // With no headings set, the text is a null string, not an empty array.
        QVERIFY(model.getFileListWithHeadingsSet().isNull());
        const QString a = touch("a.txt");
        const QString b = touch("b.txt");
        const QString c = touch("c.png");
        model.append(makeItem(ContentType::Text, a));
        model.append(makeItem(ContentType::Text, b));
        model.append(makeItem(ContentType::Image, c));
        QVERIFY(model.getFileListWithHeadingsSet().isNull());

        // Row 2 gets a level and text, row 0 a level only, and row 1 text only. Only rows with a
        // level are listed, in row order, so the list holds a then c.
        model.update(2, DocumentListModel::HeadingLevelRole, 1);
        model.update(2, DocumentListModel::HeadingTextRole, QStringLiteral("Map"));
        model.update(0, DocumentListModel::HeadingLevelRole, 2);
        model.update(1, DocumentListModel::HeadingTextRole, QStringLiteral("text without level"));
        const QJsonArray list = QJsonDocument::fromJson(model.getFileListWithHeadingsSet().toUtf8()).array();
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.at(0).toObject().value("filePath").toString(), a);
        QCOMPARE(list.at(0).toObject().value("headingText").toString(), QString());
        QCOMPARE(list.at(1).toObject().value("filePath").toString(), c);
        QCOMPARE(list.at(1).toObject().value("headingText").toString(), QStringLiteral("Map"));
    }

    // ---- rows outside the list --------------------------------------------------

    void rowOutsideListIgnored_data()
    {
        // Each row number lies outside the two-row list. Every call below must ignore it and leave
        // no trace.
        QTest::addColumn<int>("row");
        QTest::newRow("before the first row") << -1;
        QTest::newRow("just past the last row") << 2;
        QTest::newRow("far past the last row") << 100;
    }
    void rowOutsideListIgnored()
    {
        QFETCH(int, row);
        DocumentListModel model;
        model.append(makeItem(ContentType::Image, touch("a.png")));
        model.append(makeItem(ContentType::Pdf, touch("b.pdf")));
        model.select(0, DocumentListModel::NormalSelect);
        QSignalSpy modified(&model, &DocumentListModel::modified);
        QSignalSpy changed(&model, &DocumentListModel::dataChanged);
        QSignalSpy count(&model, &DocumentListModel::countChanged);

        QVERIFY(!model.item(row, DocumentListModel::FilePathRole).isValid());
        // at() on a bad row returns an empty item, with no path and the kind Blank, rather than
        // reading outside the list.
        QCOMPARE(model.at(row).path, QString());
        QCOMPARE(model.at(row).content_type, ContentType::Blank);
        // Every call that writes, moves, selects or removes is given the bad row. The checks below
        // prove none of them changed a row, the selection or a signal count.
        model.update(row, DocumentListModel::HeadingLevelRole, 3);
        model.update(row, DocumentListModel::IsCoverRole, true);
        model.remove(row);
        model.move(row, 0);
        model.move(0, row);
        model.toggleSelect(row);
        model.select(row, DocumentListModel::NormalSelect);
        model.select(row, DocumentListModel::RangeSelect);
        model.appendImageMapItem(row, QStringLiteral("x"), 1, 2, 3, 4);
        model.clearImageMap(row);
        model.setImageMapFromJSON(row, QStringLiteral(R"([{"x": 1}])"));
        model.clearPageNumber(row);
        model.setPageNumberFromJSON(row, QStringLiteral(R"({"values": [{"content": 1, "epub": "i"}]})"));
        QCOMPARE(model.getImageMapCount(row), 0);
        // Reads of a bad row give null strings rather than empty JSON.
        QVERIFY(model.getImageMapByJSON(row).isNull());
        QVERIFY(model.getPageNumberByJSON(row).isNull());

        QCOMPARE(model.count(), 2);
        QCOMPARE(count.count(), 0);
        QCOMPARE(modified.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.currentSelectIndex(), 0);
        QCOMPARE(selectedRows(model), QList<int> { 0 });
        QVERIFY(!model.containCoverPage());
        QCOMPARE(model.at(0).heading_level, 0);
        QCOMPARE(model.at(1).heading_level, 0);
        QCOMPARE(model.getImageMapCount(0) + model.getImageMapCount(1), 0);
        QVERIFY(model.at(0).page_numbers.isEmpty() && model.at(1).page_numbers.isEmpty());
    }
};

// Runs the tests under QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(tst_documentlistmodel)
#include "tst_documentlistmodel.moc"
