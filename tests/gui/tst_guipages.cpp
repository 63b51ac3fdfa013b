// The pages, dialogs and editor windows of the interface: their controls by
// name, what the contents page shows for each kind of entry, selection,
// reordering, the book and make pages, the spread preview, the image-map and
// page-number editors, the busy, settings, font list and defaults dialogs.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QQmlProperty>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "guitestsupport.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"
#include "models/cursormodel.h"
#include "models/pdfpagelistmodel.h"
#include "testsupport.h"

// A Qt Test case that drives the application's QML main window through GuiTest::MainWindow. Each
// test slot builds its own window, so no window state carries from one test to the next. The
// temporary folder and the fixture files in it are shared by every test and are written only once.
class TestGuiPages : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test and writes the fixture files every test reads: two text sources,
    // three PNGs, a three-page and a one-page PDF, and a JPEG.
    void initTestCase();
    // Runs before each test, and again before each data row of a data-driven test.
    void init();
    // Runs after each test. It fails the test if the application logged any message while the test
    // ran.
    void cleanup();
    // Each *_data slot declares columns and adds rows. QtTest then runs the slot of the same name
    // once per row, and that slot reads the row with QFETCH.
    void controlsPresent_data();
    void controlsPresent();
    void contentSpecFollowsEntryType_data();
    void contentSpecFollowsEntryType();
    void entrySettingsReachTheList();
    void severalRowsSelected();
    void rowButtonsAndInserts();
    void removedRowGivesItsPlaceToTheNext_data();
    void removedRowGivesItsPlaceToTheNext();
    void contentsListByKeys_data();
    void contentsListByKeys();
    void contentRowsByTab_data();
    void contentRowsByTab();
    void tabPassesOverPagesNotShown_data();
    void tabPassesOverPagesNotShown();
    void reorderByDrag();
    void bookSpecShowsItsChoices();
    void titleTypedReachesTheJob();
    void advanceModeDisablesInlineFormats();
    void pdfSizeChoice();
    void detailPanel();
    void detailPanelByKeys_data();
    void detailPanelByKeys();
    void spreadPreview();
    void spreadPreviewNeedsPrePaginated();
    void spreadPreviewInTheBooksOrder_data();
    void spreadPreviewInTheBooksOrder();
    void spreadPreviewShowsEveryPdfPage_data();
    void spreadPreviewShowsEveryPdfPage();
    void spreadPreviewFollowsThePagesAfterAPdfCover();
    void thumbnailOfAnyFileName_data();
    void thumbnailOfAnyFileName();
    void imageMapDragsOnScaledPicture();
    void imageMapLinks();
    void imageMapOnTurnedPhoto_data();
    void imageMapOnTurnedPhoto();
    void imageMapEditorExplains_data();
    void imageMapEditorExplains();
    void pageNumberEditor();
    void pageLabelByEnter_data();
    void pageLabelByEnter();
    void pageLabelsAskBeforeTheyGo_data();
    void pageLabelsAskBeforeTheyGo();
    void editorsAskBeforeChangesGo_data();
    void editorsAskBeforeChangesGo();
    void escapeClosesTheWindow_data();
    void escapeClosesTheWindow();
    void bookTypeByKeys_data();
    void bookTypeByKeys();
    void dialogHoldsTheKeys_data();
    void dialogHoldsTheKeys();
    void keysBehindADialogDoNothing_data();
    void keysBehindADialogDoNothing();
    void enterAndEscapeInDialogs_data();
    void enterAndEscapeInDialogs();
    void busyDialogFollowsTheRun();
    void busyBarShowsHowTheRunEnded_data();
    void busyBarShowsHowTheRunEnded();
    void savedReportLeavesOkToTheFirstClick_data();
    void savedReportLeavesOkToTheFirstClick();
    void reportListKeepsToTheEnd();
    void controlsKeepTheirPlaces_data();
    void controlsKeepTheirPlaces();
    void settingsDialog();
    void sevenZipFoundAtStart();
    void gothicFontDialog();
    void bookDefaultsDialog();
    void bookDefaultsAskBeforeLosingEdits_data();
    void bookDefaultsAskBeforeLosingEdits();

private:
    // A name inside the temporary folder. All fixtures and files the tests write go here.
    QString path(const QString& name) const { return tmp.filePath(name); }
    // The same path as a file URL, which is the form appendMultiple and openImageMap are given.
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    // Starts a new book of `type` through the QML newEbook function, then appends `files` as rows
    // in the order given. Type 3 is what the book-type dialog's first button selects.
    void newBook(GuiTest::MainWindow& w, const QStringList& files, int type = 3);
    // Ticks the pre-paginated or the reflowable radio button on the book page, then checks that
    // the job's bookLayout followed.
    void setPrePaginated(GuiTest::MainWindow& w, bool on);
    // Both casts give null when the window's object is not of that class, so a test using them
    // without a check would crash rather than fail.
    static DocumentListModel* list(GuiTest::MainWindow& w)
    {
        return qobject_cast<DocumentListModel*>(w.documentList());
    }
    static EpubMaker* maker(GuiTest::MainWindow& w) { return qobject_cast<EpubMaker*>(w.maker()); }
    // Presses at `from` in an item, moves in small steps by `by` and releases.
    static void drag(QQuickItem* item, QPointF from, QPointF by, int steps = 8);
    // Opens a dialog the way a person does and returns it once it stands open.
    QObject* openDialog(GuiTest::MainWindow& w, const QString& dialog);
    // A new pre-paginated book of the three-page PDF, its page-number editor
    // open with the pages drawn and taking the keys; null when it is not.
    QQuickWindow* openPageNumbers(GuiTest::MainWindow& w);
    // Presses keys written as "Tab,Tab,Space" or "Ctrl+N" on the window.
    static void press(QWindow* window, const QString& keys);
    // Whether `item` lies in the popup `dialog`.
    static bool within(QQuickItem* item, QObject* dialog);
    // A control by its objectName, or else by its text.
    static QString nameOf(QQuickItem* item);
    // The texts of the buttons a dialog draws as its default ones.
    static QStringList defaultButtons(QObject* dialog);

    // Lives as long as the test object, so the fixtures from initTestCase are there for every
    // test. The folder is removed with the object.
    QTemporaryDir tmp;
};

void TestGuiPages::initTestCase()
{
    // Without the folder no fixture can be written, so the case stops here.
    QVERIFY(tmp.isValid());
    QVERIFY(GuiTest::writeText(path(QStringLiteral("chapter.txt")), QStringLiteral("第一章\n\n本文。\n")));
    QVERIFY(GuiTest::writeText(path(QStringLiteral("notes.md")), QStringLiteral("# 注\n\n本文。\n")));
    // Portrait 600 x 900 and landscape 900 x 600 pictures. The spread preview test expects them
    // drawn at 60 x 90 and 90 x 60.
    QVERIFY(GuiTest::writePng(path(QStringLiteral("tall.png")), QSize(600, 900), Qt::darkBlue));
    QVERIFY(GuiTest::writePng(path(QStringLiteral("wide.png")), QSize(900, 600), Qt::darkGreen));
    // Large enough that the image-map editor has to scale it down. imageMapDragsOnScaledPicture
    // requires a scale below 0.6.
    QVERIFY(GuiTest::writePng(path(QStringLiteral("big.png")), QSize(1600, 1200), Qt::darkRed));
    // Three equal pages. With them, the spread-preview rows can tell left, right and centred pages
    // apart across two cells.
    QVERIFY(TestSupport::writePdf(path(QStringLiteral("pages.pdf")),
                                  {QSizeF(300, 420), QSizeF(300, 420), QSizeF(300, 420)}, QColor(Qt::yellow)));
    QVERIFY(TestSupport::writePdf(path(QStringLiteral("leaf.pdf")), {QSizeF(300, 420)}, QColor(Qt::cyan)));
    // The JPEG is written as raw bytes from greyJpeg, because the helpers above write only PNG and
    // PDF.
    QFile jpeg(path(QStringLiteral("tall.jpg")));
    QVERIFY(jpeg.open(QIODevice::WriteOnly));
    QVERIFY(jpeg.write(TestSupport::greyJpeg(QSize(600, 900))) > 0);
}

void TestGuiPages::init()
{
    // Every test starts from empty stored settings. sync() flushes the clearing, so the next
    // QSettings the application builds reads the empty store.
    QSettings().clear();
    QSettings().sync();
    // Only messages logged during this test reach cleanup's check.
    GuiTest::MessageLog::clear();
}

void TestGuiPages::cleanup()
{
    // take() hands back the logged messages and empties the log. If any were logged, they are
    // joined one per line as the failure text.
    const QStringList messages = GuiTest::MessageLog::take();
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

void TestGuiPages::newBook(GuiTest::MainWindow& w, const QStringList& files, int type)
{
    // newEbook runs before any rows are added. The empty-list row of contentSpecFollowsEntryType
    // passes no files, and so gets a new book with no rows.
    w.call("newEbook", {type});
    QVariantList urls;
    for (const QString& file : files)
        urls << url(file);
    // All files are appended in one call, in the order given. Tests then address them by row
    // index: 0 for the first file, 1 for the second, and so on.
    list(w)->appendMultiple(urls);
}

void TestGuiPages::setPrePaginated(GuiTest::MainWindow& w, bool on)
{
    // The book layout radio buttons live in bookSpec on page2, the book page.
    QObject* spec = w.object("bookSpec", w.object("page2"));
    // The property is set directly, with no mouse event, so the page does not need to be shown.
    w.object(on ? "blPrePaginatedRadioButton" : "blReflowableRadioButton", spec)->setProperty("checked", true);
    // This sits in a void helper, so a failing QCOMPARE returns from the helper only. The failure
    // is still recorded, but the calling test goes on with its next line.
    QCOMPARE(maker(w)->bookLayout(), on ? QStringLiteral("prepaginated") : QStringLiteral("reflowable"));
}

void TestGuiPages::drag(QQuickItem* item, QPointF from, QPointF by, int steps)
{
    QQuickWindow* window = item->window();
    // The press point is mapped to scene coordinates and rounded to whole pixels, because QTest
    // mouse events take a QPoint on the window.
    const QPoint start = item->mapToScene(from).toPoint();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // Move i lands at i/steps of `by`. For by = (40, 20) and 8 steps, the first move is (5, 3),
    // since qRound(2.5) is 3, and the eighth is (40, 20). A count of 1 jumps the whole way in one
    // move.
    for (int i = 1; i <= steps; i++)
        QTest::mouseMove(window, start + QPoint(qRound(by.x() * i / steps), qRound(by.y() * i / steps)));
    // The release is at start + by, where the last move already was. So the item ends where the
    // pointer was let go, with no extra motion.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + by.toPoint());
}

// ---- controls by name ----

void TestGuiPages::controlsPresent_data()
{
    // "tabN" shows page N of the window. Any other value is the objectName of a dialog, which the
    // test opens.
    QTest::addColumn<QString>("opener");
    // Every name must be found, and found while its page or dialog is showing.
    QTest::addColumn<QStringList>("names");

    QTest::newRow("start page") << "tab0" << QStringList{"newButton", "loadButton", "recentList"};
    QTest::newRow("drawer menu") << "menuDrawer"
                                 << QStringList{"menuItem0", "menuItem1", "menuItem2", "menuItem3", "menuItem4",
                                                "menuItem5", "menuItem6"};
    QTest::newRow("contents page") << "tab1"
        << QStringList{"documentListView", "isCoverCheckBox", "headingLevelComboBox", "headingTextField",
                       "imageHandlingComboBox", "imageHandlingPictureComboBox", "tocLevelComboBox",
                       "firstPageSpreadComboBox", "pageNumberTextField", "editPageNumberButton", "insertTocButton",
                       "insertBlankButton", "openTypesettingButton", "contentsDropArea", "addContentsFooter",
                       "documentRow0"};
    // Some entries here, such as "right" or "auto", are plain words rather than control names.
    // They are looked up by the same find call as the others.
    QTest::newRow("book page") << "tab2"
        << QStringList{"titleTextField", "titleKanaTextField", "creator1TextField", "creator1KanaTextField",
                       "creator2TextField", "creator2KanaTextField", "publisherTextField", "publisherKanaTextField",
                       "identifierTextField", "languageComboBox", "ppdRadioButton", "cldRadioButton",
                       "blRadioButton", "pwmRadioButton", "right", "left", "auto", "vertical", "horizontal",
                       "reflowable", "prepaginated", "horizontal-rl", "horizontal-lr", "vertical-rl", "vertical-lr",
                       "allowSpreadCheckBox"};
    QTest::newRow("make page") << "tab3"
        << QStringList{"pathTextField", "selectPathButton", "kindleGenCheckBox", "makeButton", "errorMessageLabel",
                       "warningMessageLabel", "detailToggleButton", "detailHintLabel", "detailPanel",
                       "convertSpace2EnspaceCheckBox", "enableHyperLinkCheckBox", "makeFootnoteForEachFileCheckBox",
                       "enableUserCssCheckBox", "useTextFormatEraseConsecutiveBlankLineCheckBox",
                       "useTextFormatFirstLineHeadlineCheckBox", "useTextFormatHeadlineCheckBox",
                       "useTextFormatParagraphAlignCheckBox", "useTextFormatParagraphIndentCheckBox",
                       "useTextFormatBorderCheckBox", "useTextFormatRubyCheckBox", "useTextFormatRubyParenCheckBox",
                       "useTextFormatItalicCheckBox", "useTextFormatBoldCheckBox", "useTextFormatEmMarkCheckBox",
                       "useTextFormatEmMark2CheckBox", "useTextFormatEmMarkCommaCheckBox", "useTextFormatTcyCheckBox",
                       "useTextFormatImageCheckBox", "useTextFormatPageBreakCheckBox",
                       "useTextFormatHorizontalRuleCheckBox", "useTextFormatAdvanceModeCheckBox",
                       "useMdFormatPageBreakBeforeH1CheckBox", "useMdFormatConvertCrLf2BrCheckBox",
                       "useMdFormatRubyCheckBox", "useMdFormatRubyParenCheckBox", "useMdFormatRubyDenCheckBox",
                       "useMdFormatEmMarkCheckBox", "useMdFormatEmMark2CheckBox", "useMdFormatEmMarkCommaCheckBox",
                       "useMdFormatTcyCheckBox", "formatLinkLabel", "pdfMatchCoverRadioButton",
                       "pdfFixedSizeRadioButton", "pdfImageSizeIndexComboBox"};
    QTest::newRow("busy dialog") << "busyDialog"
        << QStringList{"progressText", "progressBar", "statusLabel", "showDetailButton", "detailGroup", "reportList",
                       "copyButton", "saveButton", "hideButton", "okButton"};
    QTest::newRow("settings dialog") << "settingDialog"
        << QStringList{"epubCheckPathTextField", "epubCheckPathButton", "kindleGenPathTextField",
                       "kindleGenPathButton", "sevenZipPathTextField", "sevenZipPathButton", "gothicFontEditButton",
                       "bookDefaultsEditButton", "styleComboBox", "styleNote", "tovalindeCheckBox"};
    QTest::newRow("book type dialog") << "selectBookType"
        << QStringList{"reflowVerticalTypeButton", "reflowHorizontalTypeButton", "fixVerticalTypeButton",
                       "fixHorizontalTypeButton"};
    QTest::newRow("about dialog") << "aboutDialog" << QStringList{"versionLabel", "qtVersionLabel"};
    QTest::newRow("message dialog") << "messageView" << QStringList{"messageText", "okButton"};
    // The sort dialog belongs to page1, the contents page, so controlsPresent looks it up there
    // rather than from the window's root.
    QTest::newRow("sort dialog") << "sortCautionDialog" << QStringList{"ascending", "descending"};
}

void TestGuiPages::controlsPresent()
{
    QFETCH(QString, opener);
    QFETCH(QStringList, names);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("chapter.txt")});
    // For a tab, the controls are searched from the window's root. For a dialog, they are searched
    // from the dialog itself, so a control of the same name elsewhere does not count.
    QObject* scope = w.root();
    if (opener.startsWith(QLatin1String("tab"))) {
        // midRef(3) takes the digits after "tab", so "tab2" shows tab 2.
        w.showTab(opener.midRef(3).toInt());
    } else {
        // The sort dialog is looked up under page1. Every other dialog is looked up by name from
        // the root.
        scope = opener == QLatin1String("sortCautionDialog") ? w.object("sortCautionDialog", w.object("page1"))
                                                             : w.object(opener.toLatin1().constData());
        QVERIFY(scope);
        w.call(scope, "open");
        // open() takes effect asynchronously, so the test waits until the dialog reports itself
        // open.
        QTRY_VERIFY(GuiTest::isOpen(scope));
    }
    for (const QString& name : names)
        QTRY_VERIFY2(w.find(name, scope), qPrintable(name));
    if (scope != w.root())
        QCOMPARE(scope->property("visible").toBool(), true);
}

// ---- contents page ----

void TestGuiPages::contentSpecFollowsEntryType_data()
{
    // A file name; "fix:" plus a file name for a book started from preset type 0; "TOC" or "BLANK"
    // for an inserted row; or "" for a book with no rows.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("prePaginated");
    // Exactly these of the nine panel controls must be visible, and every other one hidden.
    QTest::addColumn<QStringList>("shown");

    const QStringList text{"headingLevelComboBox", "headingTextField", "imageHandlingComboBox"};
    QTest::newRow("text") << "chapter.txt" << false << text;
    QTest::newRow("markdown") << "notes.md" << false << QStringList{"headingLevelComboBox", "headingTextField"};
    const QStringList picture{"isCoverCheckBox", "headingLevelComboBox", "headingTextField",
                              "imageHandlingPictureComboBox"};
    QTest::newRow("picture") << "tall.png" << false << picture;
    QTest::newRow("picture, pre-paginated") << "tall.png" << true << (QStringList(picture) << "pageNumberTextField");
    const QStringList pdf{"isCoverCheckBox", "tocLevelComboBox", "firstPageSpreadComboBox"};
    QTest::newRow("pdf") << "pages.pdf" << false << pdf;
    QTest::newRow("pdf, pre-paginated") << "pages.pdf" << true << (QStringList(pdf) << "editPageNumberButton");
    // A new illustration book is pre-paginated by its preset, no radio button ticked.
    QTest::newRow("picture, new fixed-layout book")
        << "fix:tall.png" << true << (QStringList(picture) << "pageNumberTextField");
    QTest::newRow("pdf, new fixed-layout book")
        << "fix:pages.pdf" << true << (QStringList(pdf) << "editPageNumberButton");
    QTest::newRow("contents page") << "TOC" << false << QStringList{"tocLevelComboBox"};
    // A blank page shows none of the nine controls, even in a pre-paginated book.
    QTest::newRow("blank page") << "BLANK" << true << QStringList();
    QTest::newRow("empty list") << "" << true << QStringList();
}

void TestGuiPages::contentSpecFollowsEntryType()
{
    QFETCH(QString, entry);
    QFETCH(bool, prePaginated);
    QFETCH(QStringList, shown);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // Preset rows take their layout from the book type alone, so setPrePaginated is skipped for
    // them below.
    const bool viaPreset = entry.startsWith(QLatin1String("fix:"));
    // The inserted row goes to index 0, ahead of chapter.txt. It is then selected, so the panel
    // shows it rather than the text row.
    if (entry == QLatin1String("TOC") || entry == QLatin1String("BLANK")) {
        newBook(w, {QStringLiteral("chapter.txt")});
        if (entry == QLatin1String("TOC"))
            list(w)->insertToc(0);
        else
            list(w)->insertBlank(0);
        list(w)->select(0, DocumentListModel::NormalSelect);
    } else if (viaPreset) {
        // mid(4) strips the "fix:" prefix and leaves the file name.
        entry = entry.mid(4);
        // Type 0, unlike the default type 3, must open with the pre-paginated radio button already
        // ticked. The next check reads it on the book page.
        newBook(w, {entry}, 0);
        w.showTab(2);
        QCOMPARE(w.object("blPrePaginatedRadioButton", w.object("bookSpec", w.object("page2")))
                     ->property("checked").toBool(), true);
    } else {
        newBook(w, entry.isEmpty() ? QStringList() : QStringList{entry});
    }
    if (!viaPreset)
        setPrePaginated(w, prePaginated);
    w.showTab(1);
    // Plain file rows are never selected by the test, so this checks that adding files leaves row
    // 0 current. The empty book has no row to check.
    if (!entry.isEmpty())
        QCOMPARE(list(w)->currentSelectIndex(), 0);

    // All nine controls are checked both ways, so a control shown by mistake fails as surely as
    // one hidden by mistake.
    const QStringList controls{"isCoverCheckBox", "headingLevelComboBox", "headingTextField", "imageHandlingComboBox",
                               "imageHandlingPictureComboBox", "tocLevelComboBox", "firstPageSpreadComboBox",
                               "pageNumberTextField", "editPageNumberButton"};
    for (const QString& name : controls) {
        QQuickItem* control = w.item(name);
        QVERIFY2(control, qPrintable(name));
        // isVisible on a Qt Quick item is false when any ancestor is hidden. So a control inside a
        // hidden group counts as not shown.
        QVERIFY2(control->isVisible() == shown.contains(name), qPrintable(name));
    }
}

void TestGuiPages::entrySettingsReachTheList()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // Row 0 is text, row 1 the PDF, and row 2 the picture. Each section below selects one of them.
    newBook(w, {QStringLiteral("chapter.txt"), QStringLiteral("pages.pdf"), QStringLiteral("tall.png")});
    w.showTab(1);
    QObject* page1 = w.object("page1");

    // The heading of a text entry: level, then its text typed in.
    auto* heading = w.item(QStringLiteral("headingTextField"));
    // While the level is at its starting index, the heading text cannot be typed. Choosing a level
    // enables it.
    QCOMPARE(heading->isEnabled(), false);
    // Setting currentIndex as a property, with no user activation, must still write the level into
    // the list model.
    w.find(QStringLiteral("headingLevelComboBox"))->setProperty("currentIndex", 2);
    QCOMPARE(list(w)->item(0, DocumentListModel::HeadingLevelRole).toInt(), 2);
    QVERIFY(heading->isEnabled());
    w.typeInto(heading, QStringLiteral("第一章"));
    QCOMPARE(list(w)->item(0, DocumentListModel::HeadingTextRole).toString(), QStringLiteral("第一章"));
    w.find(QStringLiteral("imageHandlingComboBox"))->setProperty("currentIndex", 2);
    QCOMPARE(list(w)->item(0, DocumentListModel::ImageHandlingRole).toInt(), 2);
    // The row in the list shows the level as "Level 2" once it is set.
    QCOMPARE(w.find(QStringLiteral("headingLevelText"), w.find(QStringLiteral("documentRow0")))->property("text").toString(),
             QStringLiteral("Level 2"));

    // The first page of a PDF entry: the spread of the pages after it follows.
    list(w)->select(1, DocumentListModel::NormalSelect);
    // The first-page spread starts at index 0. Index 1 is stored unchanged as
    // FirstPagePositionRole 1.
    QCOMPARE(w.find(QStringLiteral("firstPageSpreadComboBox"))->property("currentIndex").toInt(), 0);
    w.find(QStringLiteral("firstPageSpreadComboBox"))->setProperty("currentIndex", 1);
    QCOMPARE(list(w)->item(1, DocumentListModel::FirstPagePositionRole).toInt(), 1);
    w.find(QStringLiteral("tocLevelComboBox"))->setProperty("currentIndex", 2);
    // The TOC level combo stores its index plus one: index 2 reads back as TocLevelRole 3.
    QCOMPARE(list(w)->item(1, DocumentListModel::TocLevelRole).toInt(), 3);

    // A picture made the cover: its heading controls are disabled, the row says so.
    list(w)->select(2, DocumentListModel::NormalSelect);
    QCOMPARE(w.find(QStringLiteral("isCoverCheckBox"))->property("checked").toBool(), false);
    w.find(QStringLiteral("isCoverCheckBox"))->setProperty("checked", true);
    QVERIFY(list(w)->item(2, DocumentListModel::IsCoverRole).toBool());
    QCOMPARE(w.item(QStringLiteral("headingLevelComboBox"))->isEnabled(), false);
    QCOMPARE(w.item(QStringLiteral("imageHandlingPictureComboBox"))->isEnabled(), false);
    // The row's label updates after the model changes, so it is waited for. Once the picture is a
    // cover, the label reads "cover" in place of its level.
    QTRY_COMPARE(w.find(QStringLiteral("headingLevelText"), w.find(QStringLiteral("documentRow2")))->property("text").toString(),
                 QStringLiteral("cover"));

    // Going back to the first row shows its settings without writing them.
    list(w)->select(0, DocumentListModel::NormalSelect);
    QCOMPARE(w.find(QStringLiteral("headingLevelComboBox"))->property("currentIndex").toInt(), 2);
    QCOMPARE(w.find(QStringLiteral("headingTextField"))->property("text").toString(), QStringLiteral("第一章"));
    // The cover flag on row 2 is still set after the panel has switched to row 0 and loaded its
    // values.
    QCOMPARE(list(w)->item(2, DocumentListModel::IsCoverRole).toBool(), true);
    Q_UNUSED(page1)
}

void TestGuiPages::severalRowsSelected()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("chapter.txt"), QStringLiteral("notes.md"), QStringLiteral("tall.png")});
    w.showTab(1);
    QQuickItem* row0 = nullptr;
    // Row delegates are created after the tab shows, so the first one is waited for before the
    // others are read.
    QTRY_VERIFY((row0 = w.item(QStringLiteral("documentRow0"))) != nullptr);
    QQuickItem* row1 = w.item(QStringLiteral("documentRow1"));
    QQuickItem* row2 = w.item(QStringLiteral("documentRow2"));
    // The clicks land at (200, 20) in row coordinates, on the row's body and away from its move
    // and remove buttons.
    auto clickRow = [](QQuickItem* row, Qt::KeyboardModifiers modifiers, Qt::MouseButton button) {
        QTest::mouseClick(row->window(), button, modifiers, row->mapToScene(QPointF(200, 20)).toPoint());
    };

    clickRow(row1, Qt::NoModifier, Qt::LeftButton);
    QCOMPARE(list(w)->currentSelectIndex(), 1);
    // Ctrl+click adds row 0 to row 1, giving a selection of two rows.
    clickRow(row0, Qt::ControlModifier, Qt::LeftButton);
    QVERIFY(list(w)->multiSelecting());
    // With several rows selected, the heading text is disabled. Only settings that can apply to
    // all of them stay open.
    QCOMPARE(w.item(QStringLiteral("headingTextField"))->isEnabled(), false);
    // Row 0's up button is disabled because it is the first row. Row 2's up button is enabled,
    // though row 2 is not selected.
    QCOMPARE(w.find(QStringLiteral("upButton"), row0)->property("enabled").toBool(), false);
    QCOMPARE(w.find(QStringLiteral("upButton"), row2)->property("enabled").toBool(), true);

    // One change of level goes to both selected rows.
    w.find(QStringLiteral("headingLevelComboBox"))->setProperty("currentIndex", 3);
    QCOMPARE(list(w)->item(0, DocumentListModel::HeadingLevelRole).toInt(), 3);
    QCOMPARE(list(w)->item(1, DocumentListModel::HeadingLevelRole).toInt(), 3);
    // Row 2 was not selected, so it keeps level 0 while rows 0 and 1 take 3.
    QCOMPARE(list(w)->item(2, DocumentListModel::HeadingLevelRole).toInt(), 0);

    // A right click on another row keeps the group and opens the menu for that row.
    clickRow(row2, Qt::NoModifier, Qt::RightButton);
    QObject* menu = w.object("contextMenu", w.object("page1"));
    QTRY_VERIFY(GuiTest::isOpen(menu));
    QVERIFY(list(w)->multiSelecting());
    QCOMPARE(w.object("page1")->property("menuIndex").toInt(), 2);
    // Opening a file and editing an image map act on one entry, so both are disabled while several
    // rows are selected.
    QCOMPARE(w.find(QStringLiteral("openFileMenuItem"), menu)->property("enabled").toBool(), false);
    QCOMPARE(w.find(QStringLiteral("editImageMapMenuItem"), menu)->property("enabled").toBool(), false);
    // "Remove" takes every selected row.
    w.call(w.find(QStringLiteral("removeMenuItem"), menu), "triggered");
    QTRY_COMPARE(list(w)->count(), 1);
    // Only tall.png is left. Remove took the two selected rows, not row 2, where the menu was
    // opened.
    QCOMPARE(list(w)->item(0, DocumentListModel::FileNameRole).toString(), QStringLiteral("tall.png"));

    // Shift selects a range from the current row.
    list(w)->appendMultiple(QVariantList{url(QStringLiteral("chapter.txt")), url(QStringLiteral("notes.md"))});
    list(w)->select(0, DocumentListModel::NormalSelect);
    QQuickItem* last = nullptr;
    QTRY_VERIFY((last = w.item(QStringLiteral("documentRow2"))) != nullptr);
    // Shift+click on row 2, with row 0 current, selects rows 0, 1 and 2.
    clickRow(last, Qt::ShiftModifier, Qt::LeftButton);
    for (int row = 0; row < 3; row++)
        QVERIFY(list(w)->item(row, DocumentListModel::SelectedRole).toBool());
}

void TestGuiPages::rowButtonsAndInserts()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("chapter.txt"), QStringLiteral("notes.md")});
    w.showTab(1);
    QQuickItem* row1 = nullptr;
    QTRY_VERIFY((row1 = w.item(QStringLiteral("documentRow1"))) != nullptr);
    // Up on row 1 swaps it with row 0. The moved row, notes.md, becomes the current row.
    w.click(qobject_cast<QQuickItem*>(w.find(QStringLiteral("upButton"), row1)));
    QCOMPARE(list(w)->item(0, DocumentListModel::FileNameRole).toString(), QStringLiteral("notes.md"));
    QCOMPARE(list(w)->currentSelectIndex(), 0);

    QVERIFY(w.click(QStringLiteral("insertTocButton")));
    QCOMPARE(list(w)->count(), 3);
    // Only the first TOC insert is checked through containTocPage. The button then disables, so a
    // book cannot get a second TOC row by this button.
    QVERIFY(list(w)->containTocPage());
    QTRY_COMPARE(w.item(QStringLiteral("insertTocButton"))->isEnabled(), false);
    QVERIFY(w.click(QStringLiteral("insertBlankButton")));
    // The blank row adds a fourth row. The test does not fix where it goes, so the row to remove
    // is found by index 3 below.
    QCOMPARE(list(w)->count(), 4);

    QQuickItem* row3 = nullptr;
    QTRY_VERIFY((row3 = w.item(QStringLiteral("documentRow3"))) != nullptr);
    // The name is read before removal. Afterwards no remaining row may carry it.
    const QString removed = list(w)->item(3, DocumentListModel::FileNameRole).toString();
    w.click(qobject_cast<QQuickItem*>(w.find(QStringLiteral("removeButton"), row3)));
    QCOMPARE(list(w)->count(), 3);
    for (int row = 0; row < 3; row++)
        QVERIFY(list(w)->item(row, DocumentListModel::FileNameRole).toString() != removed);
}

void TestGuiPages::removedRowGivesItsPlaceToTheNext_data()
{
    // "keys" reaches the trash button by Tab from the list and presses it with Space.
    QTest::addColumn<QString>("road");      // "button", "menu" (a right click), "keys" (Tab to the trash, Space)
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("removed");       // the current row, removed
    QTest::addColumn<QString>("added");     // a file added once the row has gone
    // -1 means no row is current and the panel shows nothing.
    QTest::addColumn<int>("shown");         // the row whose settings are shown afterwards, -1 none

    const QStringList three{"chapter.txt", "notes.md", "tall.png"};
    QTest::newRow("first row removed by its trash button: the next row's settings")
        << "button" << three << 0 << QString() << 0;
    QTest::newRow("middle row removed from its menu: the picture after it")
        << "menu" << three << 1 << QString() << 1;
    QTest::newRow("current row removed by Tab and Space on its trash button")
        << "keys" << three << 0 << QString() << 0;
    // Removing the last of three rows makes row 1, the one before it, current.
    QTest::newRow("last row removed: the row before it") << "button" << three << 2 << QString() << 1;
    QTest::newRow("only row removed: nothing shown") << "button" << QStringList{"chapter.txt"} << 0 << QString()
                                                     << -1;
    QTest::newRow("only row removed by Tab and Space: nothing shown, the list keeps the keys")
        << "keys" << QStringList{"chapter.txt"} << 0 << QString() << -1;
    // A file added after the book is emptied becomes row 0 and current, and the panel shows it.
    QTest::newRow("only row removed, a file added then: its settings")
        << "menu" << QStringList{"chapter.txt"} << 0 << "notes.md" << 0;
}

// The settings panel shows the current row: once the current row is removed,
// the row that takes its place, or nothing when none is left; never the
// settings of the row that went.
void TestGuiPages::removedRowGivesItsPlaceToTheNext()
{
    QFETCH(QString, road);
    QFETCH(QStringList, files);
    QFETCH(int, removed);
    QFETCH(QString, added);
    QFETCH(int, shown);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, files);
    w.showTab(1);
    // Keys are pressed in the "keys" rows, so the window must be active for them to arrive.
    QVERIFY(GuiTest::activate(w.window()));
    // Made the current row by a click on its name.
    const auto choose = [&w](int index) {
        QQuickItem* row = nullptr;
        if (!GuiTest::waitFor([&] { return (row = w.item(QStringLiteral("documentRow%1").arg(index))) != nullptr; }))
            return row;
        QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(150, 20)).toPoint());
        return GuiTest::waitFor([&] { return list(w)->currentSelectIndex() == index; }) ? row : nullptr;
    };
    // Each text row is given settings of its own in the panel.
    const QStringList headings{QStringLiteral("第一章"), QStringLiteral("注記"), QString()};
    for (int index = 0; index < files.size(); index++) {
        if (headings.at(index).isEmpty())
            continue;
        QVERIFY(choose(index));
        // Levels are set to index + 2, which gives 2 for row 0 and 3 for row 1. Each row then
        // holds a level no other row has, so the check at the end can tell which row took a
        // change.
        w.find(QStringLiteral("headingLevelComboBox"))->setProperty("currentIndex", index + 2);
        w.typeInto(w.item(QStringLiteral("headingTextField")), headings.at(index));
        QCOMPARE(list(w)->item(index, DocumentListModel::HeadingTextRole).toString(), headings.at(index));
    }
    // Another row is chosen first, so the click on `removed` changes the current row instead of
    // clicking on a row that is already current.
    if (files.size() > 1)
        QVERIFY(choose(removed == 0 ? 1 : 0));
    QQuickItem* row = choose(removed);
    QVERIFY(row);
    const QString goneHeading = headings.at(removed);
    // Before removal, the panel shows the heading of the row about to go. For the picture row this
    // is the empty string.
    QCOMPARE(w.find(QStringLiteral("headingTextField"))->property("text").toString(), goneHeading);

    if (road == QLatin1String("button")) {
        w.click(qobject_cast<QQuickItem*>(w.find(QStringLiteral("removeButton"), row)));
    } else if (road == QLatin1String("menu")) {
        QTest::mouseClick(w.window(), Qt::RightButton, Qt::NoModifier, row->mapToScene(QPointF(150, 20)).toPoint());
        QObject* menu = w.object("contextMenu", w.object("page1"));
        // Both isOpen and `opened` are waited for, so the click on Remove comes after the menu has
        // finished opening.
        QTRY_VERIFY(GuiTest::isOpen(menu) && menu->property("opened").toBool());
        QVERIFY(w.click(QStringLiteral("removeMenuItem"), menu));
        // Choosing Remove also closes the menu.
        QTRY_VERIFY(!GuiTest::isOpen(menu));
    } else {
        // The click gave the list the keys: Tab goes on to the row's buttons
        // that can be pressed, the trash the last of them.
        QTRY_COMPARE(w.window()->activeFocusItem(), w.item(QStringLiteral("documentListView")));
        // At most three Tabs, one for each of the row's up, down and trash buttons, stopping as
        // soon as the trash button has the keys.
        for (int i = 0; i < 3 && w.window()->activeFocusItem()->objectName() != QLatin1String("removeButton"); i++) {
            press(w.window(), QStringLiteral("Tab"));
            QVERIFY(GuiTest::drainEvents());
        }
        QCOMPARE(w.window()->activeFocusItem()->objectName(), QStringLiteral("removeButton"));
        press(w.window(), QStringLiteral("Space"));
    }
    // Removal runs through the model after the click or key, so the count is waited for.
    QTRY_COMPARE(list(w)->count(), files.size() - 1);
    if (!added.isEmpty())
        list(w)->appendMultiple(QVariantList{url(added)});
    // Events are drained once more, so the panel has reacted to the removal and any addition
    // before its values are read.
    QVERIFY(GuiTest::drainEvents());

    QCOMPARE(list(w)->currentSelectIndex(), shown);
    QObject* page1 = w.object("page1");
    const QString heading = w.find(QStringLiteral("headingTextField"))->property("text").toString();
    const int level = w.find(QStringLiteral("headingLevelComboBox"))->property("currentIndex").toInt();
    if (shown < 0) {
        // Nothing to set: no control of the row that went is left.
        QCOMPARE(page1->property("contentType").toInt(), int(Document::ContentType::Unknown));
        QVERIFY(!w.item(QStringLiteral("headingTextField"))->isVisible());
        QCOMPARE(heading, QString());
        QCOMPARE(level, 0);
        // The keys stay with the list, as when a row is left.
        if (road == QLatin1String("keys"))
            QCOMPARE(w.window()->activeFocusItem(), w.item(QStringLiteral("documentListView")));
        return;
    }
    QVERIFY(list(w)->item(shown, DocumentListModel::SelectedRole).toBool());
    // The panel's content type is the shown row's own. For the "menu" row this is the picture
    // after the removed text row.
    QCOMPARE(page1->property("contentType").toInt(), list(w)->item(shown, DocumentListModel::ContentTypeRole).toInt());
    QCOMPARE(heading, list(w)->item(shown, DocumentListModel::HeadingTextRole).toString());
    QCOMPARE(level, list(w)->item(shown, DocumentListModel::HeadingLevelRole).toInt());
    // The gone row's heading is not left behind. No other row shares it, because each text row was
    // given its own heading above.
    QVERIFY(heading != goneHeading);
    // A change made now goes to the row shown, not elsewhere.
    const int others = list(w)->count();
    w.find(QStringLiteral("headingLevelComboBox"))->setProperty("currentIndex", 5);
    for (int i = 0; i < others; i++)
        QCOMPARE(list(w)->item(i, DocumentListModel::HeadingLevelRole).toInt() == 5, i == shown);
}

void TestGuiPages::contentsListByKeys_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("current");

    // The five rows are chapter.txt, notes.md, tall.png, wide.png and pages.pdf, at rows 0 to 4.
    QTest::newRow("Down goes to the next row") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("Up goes to the row before") << 2 << int(Qt::Key_Up) << 1;
    // Up at row 0 and Down at row 4 leave the current row where it was.
    QTest::newRow("Up on the first row stays") << 0 << int(Qt::Key_Up) << 0;
    QTest::newRow("Down on the last row stays") << 4 << int(Qt::Key_Down) << 4;
    QTest::newRow("End goes to the last row") << 1 << int(Qt::Key_End) << 4;
    QTest::newRow("Home goes to the first row") << 3 << int(Qt::Key_Home) << 0;
}

// After a click on a row of the contents list, the arrow keys, Home and End
// move the current row, and the row's settings follow.
void TestGuiPages::contentsListByKeys()
{
    QFETCH(int, clicked);
    QFETCH(int, key);
    QFETCH(int, current);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("chapter.txt"), QStringLiteral("notes.md"), QStringLiteral("tall.png"),
                QStringLiteral("wide.png"), QStringLiteral("pages.pdf")});
    w.showTab(1);
    // Key clicks need an active window.
    w.window()->requestActivate();
    QTRY_VERIFY(w.window()->isActive());
    // Five rows may not all fit on screen. Scrolling the clicked row into view makes sure its
    // delegate exists and can be clicked.
    QMetaObject::invokeMethod(w.item(QStringLiteral("documentListView")), "positionViewAtIndex",
                              Q_ARG(int, clicked), Q_ARG(int, 1 /* ListView.Contain */));
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = w.item(QStringLiteral("documentRow%1").arg(clicked))) != nullptr);
    QTRY_VERIFY(row->isVisible());
    // On the row's name, away from its buttons.
    QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(150, 20)).toPoint());
    // The click also gives the list the keys. The key below goes to it.
    QTRY_COMPARE(list(w)->currentSelectIndex(), clicked);

    QTest::keyClick(w.window(), Qt::Key(key));
    QTRY_COMPARE(list(w)->currentSelectIndex(), current);
    for (int i = 0; i < list(w)->count(); i++)
        QCOMPARE(list(w)->item(i, DocumentListModel::SelectedRole).toBool(), i == current);
    // The settings shown are the current row's: a PDF's first page spread.
    QCOMPARE(w.item(QStringLiteral("firstPageSpreadComboBox"))->isVisible(), current == 4);
}

void TestGuiPages::contentRowsByTab_data()
{
    // When true, row 2 is chosen and then row 1 is added with SeparateSelect, so two rows are
    // selected and row 1 is current.
    QTest::addColumn<bool>("several");       // a second row chosen by Ctrl and a click first
    QTest::addColumn<QString>("keys");       // pressed once Tab has reached the list
    QTest::addColumn<QStringList>("order");  // the rows afterwards, by name
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("focused");    // what has the keys afterwards

    const QStringList files{"chapter.txt", "notes.md", "tall.png", "wide.png"};
    // The rows start as chapter.txt, notes.md, tall.png and wide.png, with row 1 current.
    QTest::newRow("Down chooses the next row") << false << "Down" << files << 2 << "documentListView";
    QTest::newRow("Space chooses the current row alone of two chosen")
        << true << "Space" << files << 1 << "documentListView";
    QTest::newRow("Tab reaches the row's Up, Space moves it up")
        << false << "Tab,Space" << QStringList{"notes.md", "chapter.txt", "tall.png", "wide.png"} << 0 << "upButton";
    QTest::newRow("Tab, Tab reaches the row's Down, Space moves it down")
        << false << "Tab,Tab,Space" << QStringList{"chapter.txt", "tall.png", "notes.md", "wide.png"} << 2
        << "downButton";
    // Removing notes.md from row 1 leaves three rows. tall.png moves up into row 1 and becomes
    // current.
    QTest::newRow("Tab three times reaches the trash button, Space removes the row, the list keeps the keys")
        << false << "Tab,Tab,Tab,Space" << QStringList{"chapter.txt", "tall.png", "wide.png"} << 1
        << "documentListView";
    QTest::newRow("Down, then Tab reaches the buttons of the row chosen")
        << false << "Down,Tab,Space" << QStringList{"chapter.txt", "tall.png", "notes.md", "wide.png"} << 1
        << "upButton";
    // Down makes tall.png at row 2 current. Each Space on its up button moves it one row, to 1 and
    // then to 0, and the keys stay on that button.
    QTest::newRow("Space twice on Up moves the row chosen up twice, the keys going with it")
        << false << "Down,Tab,Space,Space" << QStringList{"tall.png", "chapter.txt", "notes.md", "wide.png"} << 0
        << "upButton";
    // "Menu" is the keyboard's context-menu key, parsed by QKeySequence like any other key name.
    QTest::newRow("the menu key opens the current row's menu") << false << "Menu" << files << 1 << "menu";
    QTest::newRow("Shift+F10 opens the current row's menu") << false << "Down,Shift+F10" << files << 2 << "menu";
    QTest::newRow("Shift+Tab from the row's Up goes back to the list, Down goes on")
        << false << "Tab,Shift+Tab,Down" << files << 2 << "documentListView";
    QTest::newRow("Backtab from the row's Up goes back to the list, Down goes on")
        << false << "Tab,Backtab,Down" << files << 2 << "documentListView";
}

// The contents list is reached by Tab and shows its current row framed; the
// arrow keys and Space choose a row; Tab goes on to the current row's move
// and remove buttons, which Space presses.
void TestGuiPages::contentRowsByTab()
{
    QFETCH(bool, several);
    QFETCH(QString, keys);
    QFETCH(QStringList, order);
    QFETCH(int, current);
    QFETCH(QString, focused);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("chapter.txt"), QStringLiteral("notes.md"), QStringLiteral("tall.png"),
                QStringLiteral("wide.png")});
    w.showTab(1);
    QVERIFY(GuiTest::activate(w.window()));
    // Several rows are selected through the model without clicks, so the keys reach the list only
    // by the Tab loop below.
    if (several) {
        list(w)->select(2, DocumentListModel::NormalSelect);
        list(w)->select(1, DocumentListModel::SeparateSelect);
        QVERIFY(list(w)->multiSelecting());
    } else {
        list(w)->select(1, DocumentListModel::NormalSelect);
    }
    QCOMPARE(list(w)->currentSelectIndex(), 1);
    QQuickItem* rows = w.item(QStringLiteral("documentListView"));
    QQuickItem* reached = nullptr;
    // At most 40 Tabs round the window, stopping when the list itself has the keys.
    for (int i = 0; i < 40 && reached != rows; i++) {
        press(w.window(), QStringLiteral("Tab"));
        reached = w.window()->activeFocusItem();
    }
    QCOMPARE(reached, rows);
    // The current row is framed: the list has the keys.
    QVERIFY(w.item(QStringLiteral("rowFocusFrame"), w.item(QStringLiteral("documentRow1")))->isVisible());
    QVERIFY(!w.item(QStringLiteral("rowFocusFrame"), w.item(QStringLiteral("documentRow2")))->isVisible());

    press(w.window(), keys);
    // Every key event is handled before the model is read.
    QVERIFY(GuiTest::drainEvents());
    QStringList names;
    for (int i = 0; i < list(w)->count(); i++)
        names << list(w)->item(i, DocumentListModel::FileNameRole).toString();
    QCOMPARE(names, order);
    QCOMPARE(list(w)->currentSelectIndex(), current);
    // Chosen or moved by keys, the current row is chosen alone, as by a click.
    if (order.size() == 4) {
        for (int i = 0; i < list(w)->count(); i++)
            QVERIFY2(list(w)->item(i, DocumentListModel::SelectedRole).toBool() == (i == current),
                     qPrintable(QString::number(i)));
    }
    // The menu rows end here: the menu belongs to the current row. It is closed so the window is
    // left without a popup.
    if (focused == QLatin1String("menu")) {
        // The menu the pointer opens on the row, with its Remove, Sort and the rest.
        QObject* menu = w.object("contextMenu", w.object("page1"));
        QTRY_VERIFY(GuiTest::isOpen(menu));
        QCOMPARE(w.object("page1")->property("menuIndex").toInt(), current);
        w.call(menu, "close");
        QTRY_VERIFY(!GuiTest::isOpen(menu));
        return;
    }
    QQuickItem* keysAt = w.window()->activeFocusItem();
    QVERIFY(keysAt);
    QCOMPARE(keysAt->objectName(), focused);
    if (focused != QLatin1String("documentListView")) {
        // The button reached is framed, and it is the current row's.
        QQuickItem* frame = w.item(QStringLiteral("focusFrame"), keysAt);
        QVERIFY(frame && frame->isVisible());
        QQuickItem* row = keysAt->parentItem();
        // Walks up from the button to the row delegate that holds it, whose name starts with
        // "documentRow".
        while (row && !row->objectName().startsWith(QLatin1String("documentRow")))
            row = row->parentItem();
        QVERIFY(row);
        QCOMPARE(row->objectName(), QStringLiteral("documentRow%1").arg(current));
    }
}

void TestGuiPages::tabPassesOverPagesNotShown_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("start page shown: the contents list is passed over") << 0;
    QTest::newRow("book page shown") << 2;
    QTest::newRow("make page shown") << 3;
    QTest::newRow("contents page shown: its list is reached, round after round") << 1;
}

// Tab goes round the page shown and the window's own controls: once a key
// is handled, no control of a page not shown has the keys, a list with
// rows included.
void TestGuiPages::tabPassesOverPagesNotShown()
{
    QFETCH(int, tab);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("chapter.txt"), QStringLiteral("notes.md")});
    w.showTab(tab);
    QVERIFY(GuiTest::activate(w.window()));
    // Each tab's page is the object named "page" plus its index, from page0 to page3.
    QObject* shown = w.object(QStringLiteral("page%1").arg(tab).toLatin1().constData());
    QQuickItem* rows = w.item(QStringLiteral("documentListView"));
    // On the contents page the list gets the keys from a click first. Tab then starts from inside
    // the list.
    if (tab == 1) {
        // The keys start in the list, given by a click on a row.
        QQuickItem* row = w.item(QStringLiteral("documentRow1"));
        QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(150, 20)).toPoint());
        QTRY_COMPARE(w.window()->activeFocusItem(), rows);
    }
    bool listReached = false;
    QStringList reached;
    // Round the window more than once.
    for (int i = 0; i < 80; i++) {
        press(w.window(), QStringLiteral("Tab"));
        QVERIFY(GuiTest::drainEvents());
        QQuickItem* focused = w.window()->activeFocusItem();
        QVERIFY(focused);
        reached << nameOf(focused);
        listReached = listReached || focused == rows;
        // For each of the four pages other than the one shown, the focused item's ancestors are
        // walked. Any match fails the test and prints every name reached so far.
        for (int page = 0; page < 4; page++) {
            QObject* other = w.object(QStringLiteral("page%1").arg(page).toLatin1().constData());
            if (other == shown)
                continue;
            for (QQuickItem* up = focused; up; up = up->parentItem())
                QVERIFY2(up != other, qPrintable(reached.join(QLatin1String(", "))));
        }
    }
    // It went round, past every control, and on again.
    QVERIFY2(reached.count(QStringLiteral("drawerButton")) >= 2, qPrintable(reached.join(QLatin1String(", "))));
    // The contents list can only be reached while its own page is shown.
    QCOMPARE(listReached, tab == 1);
    if (tab == 1)
        QVERIFY2(reached.count(QStringLiteral("documentListView")) >= 2, qPrintable(reached.join(QLatin1String(", "))));
}

void TestGuiPages::reorderByDrag()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("chapter.txt"), QStringLiteral("notes.md"), QStringLiteral("tall.png")});
    w.showTab(1);
    QQuickItem* row0 = nullptr;
    QTRY_VERIFY((row0 = w.item(QStringLiteral("documentRow0"))) != nullptr);
    QQuickItem* row2 = w.item(QStringLiteral("documentRow2"));
    QVERIFY(row2);

    // The first row dropped on the third.
    const qreal distance = row2->mapToScene(QPointF(0, 50)).y() - row0->mapToScene(QPointF(0, 50)).y();
    // The drag starts at (200, 50) on the row, off its buttons, and moves in eight steps.
    drag(row0, QPointF(200, 50), QPointF(0, distance));
    QTRY_COMPARE(list(w)->item(2, DocumentListModel::FileNameRole).toString(), QStringLiteral("chapter.txt"));
    QCOMPARE(list(w)->item(0, DocumentListModel::FileNameRole).toString(), QStringLiteral("notes.md"));
    QCOMPARE(list(w)->item(1, DocumentListModel::FileNameRole).toString(), QStringLiteral("tall.png"));
    // The dragged row stays current at its new place, and the book counts as modified.
    QCOMPARE(list(w)->currentSelectIndex(), 2);
    QVERIFY(maker(w)->modified());

    // Back up to the top.
    QQuickItem* last = nullptr;
    QTRY_VERIFY((last = w.item(QStringLiteral("documentRow2"))) != nullptr);
    // 30 pixels past the distance back, so the row is dropped above the top row rather than onto
    // row 1.
    drag(last, QPointF(200, 50), QPointF(0, -distance - 30));
    QTRY_COMPARE(list(w)->item(0, DocumentListModel::FileNameRole).toString(), QStringLiteral("chapter.txt"));
}

// ---- book page ----

void TestGuiPages::bookSpecShowsItsChoices()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    w.showTab(2);
    QObject* spec = w.object("bookSpec", w.object("page2"));
    // Reads the text of an explanation label found under bookSpec by name.
    auto explanation = [&](const char* name) { return w.find(QString::fromLatin1(name), spec)->property("text").toString(); };

    w.object("ppdLeftRadioButton", spec)->setProperty("checked", true);
    // The reading direction goes to both the job and the content list. The list lays out the
    // spread preview.
    QCOMPARE(maker(w)->pageProgressionDirection(), QStringLiteral("left"));
    QCOMPARE(list(w)->pageProgressionDirection(), QStringLiteral("left"));
    QCOMPARE(explanation("ppdExplanation"),
             QStringLiteral("Mostly for horizontal text,\nsuch as English comics and novels."));
    w.object("ppdRightRadioButton", spec)->setProperty("checked", true);
    QCOMPARE(explanation("ppdExplanation"),
             QStringLiteral("Mostly for vertical text,\nsuch as Japanese manga and novels."));

    const QList<QPair<const char*, QString>> flows{
        {"cldAutoRadioButton", "Word documents (*.docx) follow their own format;\nother files follow the bind side."},
        {"cldVerticalRadioButton", "Force vertical."},
        {"cldHorizontalRadioButton", "Force horizontal."}};
    for (const auto& flow : flows) {
        w.object(flow.first, spec)->setProperty("checked", true);
        QCOMPARE(explanation("cldExplanation"), flow.second);
    }
    // The loop ends on the horizontal button, so the job's text flow is "horizontal".
    QCOMPARE(maker(w)->textFlowDirection(), QStringLiteral("horizontal"));

    // The writing-mode row exists on a reflowable book but stays hidden. It is shown only while
    // the book is pre-paginated.
    QQuickItem* writingMode = w.item(QStringLiteral("writingModeRow"), spec);
    QCOMPARE(writingMode->isVisible(), false);
    setPrePaginated(w, true);
    QVERIFY(writingMode->isVisible());
    QVERIFY(w.item(QStringLiteral("pwmExplanation"), spec)->isVisible());
    w.object("pwmVerticalRLRadioButton", spec)->setProperty("checked", true);
    QCOMPARE(maker(w)->primaryWritingMode(), QStringLiteral("vertical-rl"));
    QCOMPARE(explanation("pwmExplanation"),
             QStringLiteral("The way a zoomed page moves.\nMostly for four-panel manga.\n(Kindle only)"));
    setPrePaginated(w, false);
    QCOMPARE(writingMode->isVisible(), false);

    w.object("allowSpreadCheckBox", spec)->setProperty("checked", false);
    // Clearing the spread check box turns spreads off both in the job and in the list's layout.
    QCOMPARE(maker(w)->allowSpread(), false);
    QCOMPARE(list(w)->allowSpread(), false);
}

void TestGuiPages::titleTypedReachesTheJob()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    w.showTab(2);
    QObject* info = w.object("bookInfo", w.object("page2"));
    // The title has markup in it. It goes to the job exactly as typed.
    w.typeInto(qobject_cast<QQuickItem*>(w.object("titleTextField", info)), QStringLiteral("<b>草枕</b>"));
    QCOMPARE(maker(w)->title(), QStringLiteral("<b>草枕</b>"));
    QVERIFY(maker(w)->modified());
    // Shown as it was typed, never as markup.
    QObject* header = w.find(QStringLiteral("headerTitle"));
    QCOMPARE(header->property("text").toString(), QStringLiteral("<b>草枕</b>"));
    // textFormat 0 is Text.PlainText in Qt Quick, so tags in a title are drawn as characters.
    QCOMPARE(header->property("textFormat").toInt(), 0);

    w.object("languageComboBox", info)->setProperty("currentIndex",
                                                    w.call(info, "currentLanguageIso639").isValid() ? 0 : 0);
    // Setting the language by its ISO 639 code picks the matching entry and writes its code to the
    // job.
    w.call(info, "setLanguageIso639", {QStringLiteral("en")});
    QCOMPARE(maker(w)->language(), QStringLiteral("en"));
    // A code that is not in the list selects Japanese.
    w.call(info, "setLanguageIso639", {QStringLiteral("xx")});
    QCOMPARE(maker(w)->language(), QStringLiteral("ja"));
}

// ---- make page ----

void TestGuiPages::advanceModeDisablesInlineFormats()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    w.showTab(3);
    QObject* view = w.object("detailView", w.object("page3"));
    // The nine inline text formats that advance mode disables. Page break, checked below, is not
    // among them.
    const QStringList inline_formats{"useTextFormatRuby", "useTextFormatRubyParen", "useTextFormatItalic",
                                     "useTextFormatBold", "useTextFormatEmMark", "useTextFormatEmMark2",
                                     "useTextFormatEmMarkComma", "useTextFormatTcy", "useTextFormatImage"};
    // Each box's tick is remembered, so the check after advance mode can show that the boxes were
    // disabled and not cleared.
    QHash<QString, bool> ticks;
    for (const QString& name : inline_formats) {
        QObject* box = w.find(name + QStringLiteral("CheckBox"), view);
        QVERIFY(box->property("enabled").toBool());
        ticks.insert(name, box->property("checked").toBool());
    }
    QObject* advance = w.find(QStringLiteral("useTextFormatAdvanceModeCheckBox"), view);
    advance->setProperty("checked", true);
    QVERIFY(maker(w)->useTextFormatAdvanceMode());
    for (const QString& name : inline_formats) {
        QObject* box = w.find(name + QStringLiteral("CheckBox"), view);
        QVERIFY2(!box->property("enabled").toBool(), qPrintable(name));
        QCOMPARE(box->property("checked").toBool(), ticks.value(name));
    }
    // Page break stays enabled in advance mode.
    QVERIFY(w.find(QStringLiteral("useTextFormatPageBreakCheckBox"), view)->property("enabled").toBool());

    // Every box writes the job property of its name.
    QObject* md = w.find(QStringLiteral("useMdFormatRubyDenCheckBox"), view);
    const bool before = maker(w)->useMdFormatRubyDen();
    md->setProperty("checked", !before);
    QCOMPARE(maker(w)->useMdFormatRubyDen(), !before);
}

void TestGuiPages::pdfSizeChoice()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QObject* view = w.object("detailView", w.object("page3"));
    QObject* match = w.find(QStringLiteral("pdfMatchCoverRadioButton"), view);
    QObject* fixed = w.find(QStringLiteral("pdfFixedSizeRadioButton"), view);
    QObject* sizes = w.find(QStringLiteral("pdfImageSizeIndexComboBox"), view);
    // Matching the cover's size is the default choice. Until fixed size is chosen, the size list
    // is disabled.
    QVERIFY(match->property("checked").toBool());
    QCOMPARE(sizes->property("enabled").toBool(), false);

    fixed->setProperty("checked", true);
    // Fixed size turns on the job's custom size, and the list opens. Index 4 is stored as 4.
    QVERIFY(maker(w)->useCustomSizeOfPdfImage());
    QVERIFY(sizes->property("enabled").toBool());
    sizes->setProperty("currentIndex", 4);
    QCOMPARE(maker(w)->pdfImageSizeIndex(), 4);

    // A size that is no preset cannot be edited, and is kept.
    const QString project = path(QStringLiteral("custom-size.tavu"));
    // The job is saved to a project file, and its JSON is read back as an object.
    QVERIFY(maker(w)->save(project));
    QFile file(project);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // A width and height that no preset has are written straight into the saved JSON before it is
    // loaded again.
    root.insert(QStringLiteral("making.pdf.fixedImageSize.width"), 1500);
    root.insert(QStringLiteral("making.pdf.fixedImageSize.height"), 2000);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
    file.close();
    // loadEbook returns true on success.
    QVERIFY(w.call("loadEbook", {project}).toBool());
    // A size outside the presets loads as index 6, and all three size controls are disabled.
    QCOMPARE(maker(w)->pdfImageSizeIndex(), 6);
    QCOMPARE(match->property("enabled").toBool(), false);
    QCOMPARE(fixed->property("enabled").toBool(), false);
    QCOMPARE(sizes->property("enabled").toBool(), false);
    QCOMPARE(maker(w)->pdfImageSizeIndex(), 6);
    // Loading that size, and disabling the controls, does not mark the book as modified.
    QCOMPARE(maker(w)->modified(), false);
}

void TestGuiPages::detailPanel()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QObject* page3 = w.object("page3");
    // The bounce animation on the detail hint runs only while the make page, tab 3, is shown. It
    // stops when another tab shows and starts again on return.
    QObject* bounce = w.find(QStringLiteral("detailHintBounce"), page3);
    QCOMPARE(bounce->property("running").toBool(), false);
    w.showTab(3);
    QVERIFY(bounce->property("running").toBool());
    w.showTab(2);
    QCOMPARE(bounce->property("running").toBool(), false);
    w.showTab(3);
    QVERIFY(bounce->property("running").toBool());

    QVERIFY(w.click(QStringLiteral("detailToggleButton")));
    // One click opens the panel. The toggle's text then turns to ">>" while the panel is open.
    QVERIFY(page3->property("detailOpened").toBool());
    QTRY_COMPARE(w.find(QStringLiteral("detailToggleButton"))->property("text").toString(), QStringLiteral(">>"));
    // A click on the dimmed part closes the panel.
    QQuickItem* dimmer = w.item(QStringLiteral("detailDimmer"));
    QTRY_VERIFY(dimmer->isVisible());
    QTRY_COMPARE(dimmer->opacity(), 1.0);  // faded in whole
    // The click lands at (20, 100) on the dimmer, outside the panel.
    QTest::mouseClick(w.window(), Qt::LeftButton, Qt::NoModifier, dimmer->mapToScene(QPointF(20, 100)).toPoint());
    // No wait is needed here: the click closes the panel at once.
    QCOMPARE(page3->property("detailOpened").toBool(), false);
}

void TestGuiPages::detailPanelByKeys_data()
{
    QTest::addColumn<QString>("keys");
    // When true, a message dialog is opened over the open panel before the key.
    QTest::addColumn<bool>("message");  // a message stands over the panel
    QTest::newRow("Escape closes it") << "Esc" << false;
    QTest::newRow("Escape with a message over it closes the message only") << "Esc" << true;
    QTest::newRow("Tab goes round it, not the page under it") << "Tab" << false;
}

void TestGuiPages::detailPanelByKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, message);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    w.showTab(3);
    QObject* page3 = w.object("page3");
    QVERIFY(GuiTest::activate(w.window()));
    QVERIFY(w.click(QStringLiteral("detailToggleButton")));
    QVERIFY(page3->property("detailOpened").toBool());
    // The panel slides in: keys reach it once it is in sight.
    QQuickItem* panel = w.item(QStringLiteral("detailPanel"));
    // The panel has finished sliding in when its right edge meets its parent's right edge.
    QTRY_COMPARE(panel->x() + panel->width(), panel->parentItem()->width());
    QObject* shown = message ? w.object("messageView") : nullptr;
    if (message) {
        w.call("showMessage", {QStringLiteral("Over the panel.")});
        QTRY_VERIFY(shown->property("opened").toBool());
    }

    if (keys == QLatin1String("Tab")) {
        // makeColumn holds the make page under the panel. No Tab may give the keys to anything
        // inside it.
        QQuickItem* behind = w.item(QStringLiteral("makeColumn"));
        bool inPanel = false;
        // 80 Tabs go round the panel several times. Each focused item's ancestors are checked
        // against both the page and the panel.
        for (int i = 0; i < 80; i++) {
            press(w.window(), keys);
            QQuickItem* focused = w.window()->activeFocusItem();
            for (QQuickItem* up = focused; up; up = up->parentItem()) {
                QVERIFY2(up != behind, qPrintable(nameOf(focused)));
                inPanel = inPanel || up == panel;
            }
        }
        QVERIFY(inPanel);
        QVERIFY(page3->property("detailOpened").toBool());
        return;
    }
    press(w.window(), keys);
    // The first Escape closes only the message, and the panel stays open. A second Escape then
    // closes the panel.
    if (message) {
        QTRY_VERIFY(!GuiTest::isOpen(shown));
        QVERIFY(page3->property("detailOpened").toBool());
        press(w.window(), keys);
    }
    QTRY_VERIFY(!page3->property("detailOpened").toBool());
}

// ---- spread preview ----

void TestGuiPages::spreadPreview()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // Rows 0 and 2 are portrait, row 1 landscape.
    newBook(w, {QStringLiteral("tall.png"), QStringLiteral("wide.png"), QStringLiteral("tall.png")});
    setPrePaginated(w, true);
    w.call("openTypesetting");
    auto* window = qobject_cast<QQuickWindow*>(w.object("typesettingWindow"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Four cells across, 840 x 600, as far as its screen allows.
    const QSize room = window->screen()->availableGeometry().marginsRemoved(window->frameMargins()).size();
    QCOMPARE(window->size(), QSize(840, 600).boundedTo(room));
    QVERIFY(window->title().startsWith(QStringLiteral("Tavu : ")));
    QObject* view = w.object("view", window);
    // The preview's page count comes from the content list.
    QCOMPARE(view->property("pageCount").toInt(), list(w)->typesSettingPageCount());
    QVERIFY(list(w)->typesSettingPageCount() >= 2);

    // Right to left: the first cell is the rightmost.
    QQuickItem* cell0 = nullptr;
    QTRY_VERIFY((cell0 = w.item(QStringLiteral("spreadCell0"), window)) != nullptr);
    QQuickItem* cell1 = w.item(QStringLiteral("spreadCell1"), window);
    // Cells are laid out right to left by default, so cell 0 lies right of cell 1. Turning the
    // book left to right swaps them.
    QVERIFY(cell0->x() > cell1->x());
    w.object("ppdLeftRadioButton", w.object("bookSpec", w.object("page2")))->setProperty("checked", true);
    QTRY_VERIFY(cell0->x() < cell1->x());

    // Pictures keep their shape in the page box.
    QQuickItem* tall = w.item(QStringLiteral("spreadEntry0"), window);
    QQuickItem* wide = w.item(QStringLiteral("spreadEntry1"), window);
    // The sizes come as each picture's size is read, width and height apart.
    QTRY_COMPARE(tall->property("pageWidth").toReal(), 60.0);
    QTRY_COMPARE(tall->property("pageHeight").toReal(), 90.0);
    QTRY_COMPARE(wide->property("pageWidth").toReal(), 90.0);
    QTRY_COMPARE(wide->property("pageHeight").toReal(), 60.0);

    // Seven pages in three columns take three rows, and the scroll reaches the last.
    window->resize(640, 300);
    QTRY_COMPARE(window->size(), QSize(640, 300));
    // The page count is set on the view directly, to 7. Seven pages in three columns take three
    // rows, and at 135 a row the grid is 405 tall.
    view->setProperty("pageCount", 7);
    QTRY_COMPARE(view->property("columns").toInt(), 3);
    QCOMPARE(view->property("gridHeight").toReal(), 3.0 * 135);
    QObject* bar = w.find(QStringLiteral("typesettingScrollBar"), window);
    // The view takes the window's new height when the window next draws.
    QTRY_VERIFY(bar->property("size").toReal() < 1.0);
    const qreal size = bar->property("size").toReal();
    // A position of 1 - size puts the view at its bottom end.
    bar->setProperty("position", 1.0 - size);
    QQuickItem* seventh = nullptr;
    QTRY_VERIFY((seventh = w.item(QStringLiteral("spreadCell6"), window)) != nullptr);
    auto* viewItem = qobject_cast<QQuickItem*>(view);
    // The seventh cell's bottom edge is mapped into the view. It must lie within the view's
    // height, so the last row is fully reachable.
    const QPointF bottom = seventh->mapToItem(viewItem, QPointF(0, seventh->height()));
    QVERIFY(bottom.y() <= viewItem->height());
    QVERIFY(bottom.y() > 0);

    // Leaving pre-paginated closes the preview.
    setPrePaginated(w, false);
    // The preview exists only for pre-paginated books, so turning back to reflowable closes it.
    QTRY_VERIFY(!window->isVisible());
}

void TestGuiPages::spreadPreviewNeedsPrePaginated()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // The book is reflowable, the default, so the preview button asks a question first.
    w.showTab(1);
    QVERIFY(w.click(QStringLiteral("openTypesettingButton")));
    QObject* question = w.object("typesettingQuestion") ? w.object("typesettingQuestion")
                                                       : w.find(QStringLiteral("typesettingQuestion"));
    QVERIFY(GuiTest::isOpen(question));
    QCOMPARE(question->property("text").toString(),
             QStringLiteral("The spread preview is only for pre-paginated books.\n"
                            "Change the book layout to Pre-paginated?"));
    // The preview window is not created while the question is unanswered.
    QVERIFY(!w.object("typesettingWindow"));
    w.call(question, "accept");
    QCOMPARE(maker(w)->bookLayout(), QStringLiteral("prepaginated"));
    // Yes switches the book to pre-paginated and shows tab 2, where the layout is set.
    QCOMPARE(w.object("tabBar")->property("currentIndex").toInt(), 2);
}

void TestGuiPages::spreadPreviewInTheBooksOrder_data()
{
    QTest::addColumn<int>("coverRow");
    // Each entry is a row's cell. Cell 0 is the cover; the other two rows share cell 1 as one
    // spread.
    QTest::addColumn<QList<int>>("cells");  // the cell each row is drawn in
    QTest::newRow("cover on the first row") << 0 << QList<int>{0, 1, 1};
    // Row 0 comes before the cover in the list, yet it is drawn in cell 1, after the cover.
    QTest::newRow("cover on the second row: drawn first") << 1 << QList<int>{1, 0, 1};
    QTest::newRow("cover on the last row: drawn first") << 2 << QList<int>{1, 1, 0};
}

// The book opens on its cover, whichever row holds it: the preview draws it
// in the first cell and the other rows after it, paired as the book pairs them.
void TestGuiPages::spreadPreviewInTheBooksOrder()
{
    QFETCH(int, coverRow);
    QFETCH(QList<int>, cells);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("tall.png"), QStringLiteral("wide.png"), QStringLiteral("tall.png")});
    setPrePaginated(w, true);
    // Marks the cover through the model, with no panel involved.
    list(w)->update(coverRow, DocumentListModel::IsCoverRole, true);
    w.call("openTypesetting");
    auto* window = qobject_cast<QQuickWindow*>(w.object("typesettingWindow"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Two cells: the cover alone, then one spread of the other two rows.
    QCOMPARE(w.object("view", window)->property("pageCount").toInt(), 2);
    for (int row = 0; row < cells.size(); row++) {
        QQuickItem* entry = nullptr;
        QTRY_VERIFY((entry = w.item(QStringLiteral("spreadEntry%1").arg(row), window)) != nullptr);
        QCOMPARE(entry->property("cell").toInt(), cells.at(row));
        QQuickItem* cell = w.item(QStringLiteral("spreadCell%1").arg(cells.at(row)), window);
        QVERIFY(cell);
        const QRectF drawn = entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()));
        // The entry's centre must fall inside its cell's rectangle, so each row is drawn in the
        // cell its "cell" property names.
        QTRY_VERIFY(cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height())).contains(drawn.center()));
    }
    w.call(window, "close");
}

void TestGuiPages::spreadPreviewShowsEveryPdfPage_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("spreads");
    QTest::addColumn<bool>("evenFirst");  // the PDF's first page
    QTest::addColumn<QString>("pdf");
    // Every page drawn: rows apart by spaces, the pages of a row joined by
    // "+", each its side (Right, Left, Centre) and cell. The PDF's pages
    // alternate from its first page's side, as the page writer gives them.
    QTest::addColumn<QString>("pages");
    QTest::newRow("three pages, odd first, right to left") << true << true << false << "pages.pdf"
                                                           << "R0 L0+R1+L1 R2";
    QTest::newRow("three pages, even first, right to left") << true << true << true << "pages.pdf"
                                                            << "R0 R1+L1+R2 L2";
    QTest::newRow("three pages, odd first, left to right") << false << true << false << "pages.pdf"
                                                           << "L0 R0+L1+R1 L2";
    // Without spreads every page takes a cell of its own, so the same three rows fill cells 0 to
    // 4.
    QTest::newRow("three pages without spreads: each centred in its own cell")
        << true << false << false << "pages.pdf" << "C0 C1+C2+C3 C4";
    // A one-page PDF is a row of one page. It is named and numbered like a picture row.
    QTest::newRow("one-page PDF: one page, numbered as any row") << true << true << false << "leaf.pdf"
                                                                 << "R0 L0 R1";
}

// Every page of a PDF stands in the preview where the book puts it: its
// icon on the half of the spread the content list gives it, numbered by
// row and page; the pictures around it keep their places.
void TestGuiPages::spreadPreviewShowsEveryPdfPage()
{
    QFETCH(bool, rightToLeft);
    QFETCH(bool, spreads);
    QFETCH(bool, evenFirst);
    QFETCH(QString, pdf);
    QFETCH(QString, pages);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // The PDF is always row 1, between two pictures.
    newBook(w, {QStringLiteral("tall.png"), pdf, QStringLiteral("tall.jpg")});
    setPrePaginated(w, true);
    QObject* spec = w.object("bookSpec", w.object("page2"));
    w.object(rightToLeft ? "ppdRightRadioButton" : "ppdLeftRadioButton", spec)->setProperty("checked", true);
    w.object("allowSpreadCheckBox", spec)->setProperty("checked", spreads);
    QCOMPARE(list(w)->allowSpread(), spreads);
    // Only row 1, the PDF, gets the even first page.
    if (evenFirst)
        list(w)->update(1, DocumentListModel::FirstPagePositionRole, int(Document::FirstPagePosition::Even));
    w.call("openTypesetting");
    auto* window = qobject_cast<QQuickWindow*>(w.object("typesettingWindow"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Rows are split on spaces and pages on "+". The first letter gives the side and the digits
    // after it the cell.
    const QStringList rows = pages.split(QLatin1Char(' '));
    int cells = 0;
    for (int row = 0; row < rows.size(); row++) {
        const QStringList places = rows.at(row).split(QLatin1Char('+'));
        for (int page = 0; page < places.size(); page++) {
            // A row's first page uses the row's own name, "1". Its later pages are "1.1", "1.2"
            // and so on.
            const QString name = page == 0 ? QString::number(row) : QStringLiteral("%1.%2").arg(row).arg(page);
            const QString where = QStringLiteral("row %1, page %2").arg(row).arg(page);
            const QChar side = places.at(page).at(0);
            const int cell = places.at(page).mid(1).toInt();
            // Keeps the highest cell named plus one. At the end it must equal the preview's page
            // count.
            cells = qMax(cells, cell + 1);

            const QString pictureName = QStringLiteral("spreadPicture") + name;
            QQuickItem* picture = nullptr;
            QTRY_VERIFY2((picture = w.item(pictureName, window)) != nullptr, qPrintable(where));
            // Image.Ready is 1. The position checks below need the picture loaded.
            QTRY_COMPARE(picture->property("status").toInt(), 1);  // Image.Ready
            // Every page of the PDF row is drawn with the PDF icon.
            if (row == 1)
                QVERIFY2(picture->property("source").toUrl().toString().endsWith(QLatin1String("icon_pdf.png")),
                         qPrintable(where));
            QQuickItem* box = nullptr;
            QTRY_VERIFY2((box = w.item(QStringLiteral("spreadCell%1").arg(cell), window)) != nullptr, qPrintable(where));
            const QRectF spread = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
            auto drawn = [&] { return picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height())); };
            // A left page ends on the spread's middle, a right page starts
            // there, any other page is centred on it; its size comes as the
            // picture is read.
            auto offMiddle = [&] {
                const qreal at = side == QLatin1Char('L') ? drawn().right()
                               : side == QLatin1Char('R') ? drawn().left() : drawn().center().x();
                return qAbs(at - spread.center().x());
            };
            // Waits until the picture has a width and its edge or centre lies within half a pixel
            // of the spread's middle.
            QTRY_VERIFY2(picture->width() > 0 && offMiddle() < 0.5, qPrintable(where));
            QVERIFY2(spread.contains(drawn()), qPrintable(where));
        }
        // No page beyond the row's own.
        QVERIFY(!w.item(QStringLiteral("spreadPicture%1.%2").arg(row).arg(places.size()), window));
        // The pages of a row of several are numbered by row and page.
        for (int page = 0; page < places.size(); page++) {
            const QString name = page == 0 ? QString::number(row) : QStringLiteral("%1.%2").arg(row).arg(page);
            QQuickItem* number = w.item(QStringLiteral("spreadNumber") + name, window);
            QVERIFY(number);
            // A row of several pages numbers each as row-page, counting from one: row 1's third
            // page reads "2-3". A row of one page shows only its row number, such as "1".
            QCOMPARE(number->property("text").toString(),
                     places.size() > 1 ? QStringLiteral("%1-%2").arg(row + 1).arg(page + 1) : QString::number(row + 1));
        }
    }
    QCOMPARE(w.object("view", window)->property("pageCount").toInt(), cells);
    w.call(window, "close");
}

// A PDF cover stays in the first cell when the book turns its direction,
// while its later pages change sides: the preview follows them.
void TestGuiPages::spreadPreviewFollowsThePagesAfterAPdfCover()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("pages.pdf"), QStringLiteral("tall.png")});
    setPrePaginated(w, true);
    QObject* spec = w.object("bookSpec", w.object("page2"));
    w.object("ppdRightRadioButton", spec)->setProperty("checked", true);
    w.object("allowSpreadCheckBox", spec)->setProperty("checked", true);
    // The PDF at row 0 is the cover. Its first page stays in cell 0, and its later pages follow in
    // cell 1.
    list(w)->update(0, DocumentListModel::IsCoverRole, true);
    w.call("openTypesetting");
    auto* window = qobject_cast<QQuickWindow*>(w.object("typesettingWindow"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Side 1 is a left page, 2 a right one.
    QQuickItem* second = nullptr;
    // "0.1" is the PDF's second page, drawn in cell 1 as a left page of the right-to-left book.
    QTRY_VERIFY((second = w.item(QStringLiteral("spreadEntry0.1"), window)) != nullptr);
    QCOMPARE(second->property("cell").toInt(), 1);
    QCOMPARE(second->property("spread").toInt(), 1);
    w.object("ppdLeftRadioButton", spec)->setProperty("checked", true);
    // Turning the book left to right moves that page to the right half of the same cell. The cover
    // stays in cell 0.
    QTRY_COMPARE(second->property("spread").toInt(), 2);
    QCOMPARE(second->property("cell").toInt(), 1);
    QCOMPARE(w.item(QStringLiteral("spreadEntry0"), window)->property("cell").toInt(), 0);
    w.call(window, "close");
}

void TestGuiPages::thumbnailOfAnyFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("percent sign") << "100%.png";
    // A percent sign followed by two hex digits reads as an escape when a name goes into a URL
    // without encoding.
    QTest::newRow("escape-like percent") << "a%41b.png";
    QTest::newRow("hash sign") << "page#2.png";
    QTest::newRow("space") << "front cover.png";
    QTest::newRow("Japanese") << "表紙.png";
}

// The contents list and the spread preview show the picture whatever its name.
void TestGuiPages::thumbnailOfAnyFileName()
{
    QFETCH(QString, name);
    // Each row writes its own 300 x 450 picture under its odd name.
    QVERIFY(GuiTest::writePng(path(name), QSize(300, 450), Qt::darkCyan));

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {name});
    setPrePaginated(w, true);
    w.showTab(1);
    QQuickItem* picture = nullptr;
    QTRY_VERIFY((picture = w.item(QStringLiteral("entryPicture"), w.find(QStringLiteral("documentRow0")))) != nullptr);
    // Image.Ready is 1, Image.Error 3.
    QTRY_COMPARE(picture->property("status").toInt(), 1);
    // A positive implicit width shows the picture was really decoded, not merely accepted.
    QVERIFY(picture->property("implicitWidth").toReal() > 0);

    w.call("openTypesetting");
    auto* window = qobject_cast<QQuickWindow*>(w.object("typesettingWindow"));
    QVERIFY(window);
    QQuickItem* page = nullptr;
    QTRY_VERIFY((page = w.item(QStringLiteral("spreadPicture0"), window)) != nullptr);
    QTRY_COMPARE(page->property("status").toInt(), 1);
    // The preview is closed, so no second window is left open when the main window goes.
    window->close();
}

// ---- image-map editor ----

void TestGuiPages::imageMapDragsOnScaledPicture()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("big.png")});
    // The arguments are the picture's URL, its row (0), an empty area list as JSON, and the list
    // of files that have headings.
    w.call("openImageMap", {url(QStringLiteral("big.png")).toString(), 0, QStringLiteral("[]"),
                            list(w)->getFileListWithHeadingsSet()});
    auto* window = qobject_cast<QQuickWindow*>(w.object("imageMapWindow"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The editor is application-modal, so the main window takes no input while it is open.
    QCOMPARE(window->modality(), Qt::ApplicationModal);
    QObject* editor = w.object("editor", window);
    auto* cursors = qobject_cast<CursorModel*>(w.object("cursorModel", editor));
    QVERIFY(cursors);
    QTRY_VERIFY(w.item(QStringLiteral("imageMapPicture"), window)->property("status").toInt() == 1);
    const qreal scale = editor->property("scaleX").toReal();
    // The scale reported by the editor, view pixels per picture pixel. All drag checks below
    // divide by it.
    QVERIFY2(scale < 0.6, qPrintable(QString::number(scale)));

    QVERIFY(w.click(QStringLiteral("addAreaButton"), window));
    QCOMPARE(cursors->rowCount(), 1);
    QCOMPARE(cursors->currentSelectIndex(), 0);
    auto rect = [&] {
        return QRect(cursors->item(0, CursorModel::XRole).toInt(), cursors->item(0, CursorModel::YRole).toInt(),
                     cursors->item(0, CursorModel::WidthRole).toInt(), cursors->item(0, CursorModel::HeightRole).toInt());
    };
    // A new area starts at (10, 10), 100 by 100 picture pixels, whatever the scale.
    QCOMPARE(rect(), QRect(10, 10, 100, 100));

    // The area follows the pointer: 40 view pixels are 40 / scale picture pixels.
    QQuickItem* area = nullptr;
    QTRY_VERIFY((area = w.item(QStringLiteral("cursorArea"), window)) != nullptr);
    drag(area, QPointF(area->width() / 2, area->height() / 2), QPointF(40, 20));
    // 40 view pixels right at a scale of 0.5 moves the area 80 picture pixels, to x = 90. One
    // pixel of rounding is allowed.
    QVERIFY(qAbs(rect().x() - (10 + 40 / scale)) <= 1.0);
    QVERIFY(qAbs(rect().y() - (10 + 20 / scale)) <= 1.0);
    QCOMPARE(rect().size(), QSize(100, 100));

    // The bottom-right corner resizes by the same measure.
    const QRect moved = rect();
    QQuickItem* corner = w.item(QStringLiteral("bottomRightHandle"), window);
    QVERIFY(corner && corner->isVisible());
    // The drag starts at (6, 6) inside the corner handle.
    drag(corner, QPointF(6, 6), QPointF(30, 15));
    QCOMPARE(rect().topLeft(), moved.topLeft());
    QVERIFY(qAbs(rect().width() - (100 + 30 / scale)) <= 1.0);
    QVERIFY(qAbs(rect().height() - (100 + 15 / scale)) <= 1.0);

    // A move of the top-left corner that would leave 30 picture pixels or less does nothing.
    const QRect sized = rect();
    QQuickItem* topLeft = w.item(QStringLiteral("topLeftHandle"), window);
    // One step only: a drag in steps would pass through widths above 30 before reaching the final
    // 25 picture pixels, and could be taken at one of them.
    drag(topLeft, QPointF(6, 6), QPointF((sized.width() - 25) * scale, 0), 1);
    QCOMPARE(rect(), sized);
    // One that leaves more moves the left edge and keeps the right one.
    drag(topLeft, QPointF(6, 6), QPointF(20, 0));
    // Moving the top-left handle right changes x and width together, so the right edge stays put.
    QCOMPARE(rect().right(), sized.right());
    QVERIFY(qAbs(rect().x() - (sized.x() + 20 / scale)) <= 1.0);
    w.call(window, "close");
}

void TestGuiPages::imageMapOnTurnedPhoto_data()
{
    // EXIF orientation values. 1 is upright and 3 is turned half round, so both keep 400 x 300. 6
    // and 8 are quarter turns, which swap the sides to 300 x 400.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("upright") << 1 << QSize(400, 300);
    QTest::newRow("upside down") << 3 << QSize(400, 300);
    QTest::newRow("phone held upright, turned right") << 6 << QSize(300, 400);
    QTest::newRow("turned left") << 8 << QSize(300, 400);
}

// Areas are drawn in the picture's pixels as the book's page shows them: a
// phone's portrait photo stands upright in the editor, as it does on its page.
void TestGuiPages::imageMapOnTurnedPhoto()
{
    QFETCH(int, orientation);
    QFETCH(QSize, shown);
    const QString name = QStringLiteral("turned-%1.jpg").arg(orientation);
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The same 400 x 300 grey JPEG is marked with each orientation.
    QVERIFY(file.write(TestSupport::jpegTurned(TestSupport::greyJpeg(QSize(400, 300)), orientation)) > 0);
    file.close();

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {name});
    w.call("openImageMap", {url(name).toString(), 0, QStringLiteral("[]"), list(w)->getFileListWithHeadingsSet()});
    auto* window = qobject_cast<QQuickWindow*>(w.object("imageMapWindow"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QQuickItem* picture = w.item(QStringLiteral("imageMapPicture"), window);
    QVERIFY(picture);
    QTRY_COMPARE(picture->property("status").toInt(), 1);
    // The editor decodes the picture with its orientation applied, so its source size has the
    // sides swapped for a quarter turn.
    QCOMPARE(picture->property("sourceSize").toSize(), shown);
    w.call(window, "close");
}

void TestGuiPages::imageMapLinks()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("wide.png"), QStringLiteral("chapter.txt")});
    // Row 1 gets a heading level and a heading with markup and quotes in it.
    list(w)->update(1, DocumentListModel::HeadingLevelRole, 1);
    list(w)->update(1, DocumentListModel::HeadingTextRole, QStringLiteral("<b>Chapter</b> \"one\""));
    list(w)->select(0, DocumentListModel::NormalSelect);
    w.showTab(1);
    // Opened from the context menu of the picture.
    QQuickItem* row0 = nullptr;
    QTRY_VERIFY((row0 = w.item(QStringLiteral("documentRow0"))) != nullptr);
    QTest::mouseClick(w.window(), Qt::RightButton, Qt::NoModifier, row0->mapToScene(QPointF(200, 20)).toPoint());
    QObject* menu = w.object("contextMenu", w.object("page1"));
    QTRY_VERIFY(GuiTest::isOpen(menu));
    w.call(w.find(QStringLiteral("editImageMapMenuItem"), menu), "triggered");
    auto* window = qobject_cast<QQuickWindow*>(w.object("imageMapWindow"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QObject* editor = w.object("editor", window);
    auto* cursors = qobject_cast<CursorModel*>(w.object("cursorModel", editor));
    QObject* targets = w.object("targets", window);
    // Only rows with a heading level can be linked to, so chapter.txt is the single target.
    QCOMPARE(targets->property("count").toInt(), 1);

    QVERIFY(w.click(QStringLiteral("addAreaButton"), window));
    // Not confirmed while an area has no link.
    QVERIFY(w.click(QStringLiteral("imageMapOkButton"), window));
    QObject* message = w.find(QStringLiteral("imageMapMessage"), window);
    QTRY_VERIFY(GuiTest::isOpen(message));
    QCOMPARE(message->property("text").toString(),
             QStringLiteral("Some areas have no \"Link to\".\n"
                            "Choose a \"Link to\" for each area, or delete the areas without one."));
    QVERIFY(window->isVisible());
    w.call(message, "close");
    QTRY_VERIFY(!GuiTest::isOpen(message));

    QObject* links = w.find(QStringLiteral("linkComboBox"), window);
    // The activated signal is emitted and currentIndex is set, as a user's choice in the combo box
    // does both.
    QMetaObject::invokeMethod(links, "activated", Q_ARG(int, 0));
    links->setProperty("currentIndex", 0);
    QCOMPARE(cursors->getCurrentSelectLinkPath(), path(QStringLiteral("chapter.txt")));
    // The heading is shown as text.
    QCOMPARE(links->property("displayText").toString(), QStringLiteral("<b>Chapter</b> \"one\""));
    // The heading's markup is drawn as text: textFormat 0 is Text.PlainText.
    QCOMPARE(qvariant_cast<QObject*>(links->property("contentItem"))->property("textFormat").toInt(), 0);

    QVERIFY(w.click(QStringLiteral("imageMapOkButton"), window));
    QTRY_VERIFY(!window->isVisible());
    // OK writes the areas back to row 0, which now has an image map.
    QVERIFY(list(w)->item(0, DocumentListModel::HasImageMapRole).toBool());
    const QJsonArray map = QJsonDocument::fromJson(list(w)->getImageMapByJSON(0).toUtf8()).array();
    QCOMPARE(map.size(), 1);
    QCOMPARE(map.first().toObject().value(QStringLiteral("linkPath")).toString(), path(QStringLiteral("chapter.txt")));
    // The stored width is 100, the size a new area starts with.
    QCOMPARE(map.first().toObject().value(QStringLiteral("w")).toInt(), 100);

    // Opened again, the area and its link are shown.
    w.call("openImageMap", {url(QStringLiteral("wide.png")).toString(), 0, list(w)->getImageMapByJSON(0),
                            list(w)->getFileListWithHeadingsSet()});
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(cursors->rowCount(), 1);
    QCOMPARE(links->property("currentIndex").toInt(), 0);
    w.call(window, "close");
}

void TestGuiPages::imageMapEditorExplains_data()
{
    QTest::addColumn<bool>("heading");
    QTest::addColumn<bool>("prePaginated");

    QTest::newRow("no row with a heading level, reflowable book") << false << false;
    QTest::newRow("a row with a heading level, pre-paginated book") << true << true;
}

// The editor says why "Link to" is empty and when the book leaves the image
// maps out, and the chosen heading uses the width of its box.
void TestGuiPages::imageMapEditorExplains()
{
    QFETCH(bool, heading);
    QFETCH(bool, prePaginated);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("wide.png"), QStringLiteral("chapter.txt")});
    if (heading) {
        list(w)->update(1, DocumentListModel::HeadingLevelRole, 1);
        list(w)->update(1, DocumentListModel::HeadingTextRole, QStringLiteral("Second chapter"));
    }
    setPrePaginated(w, prePaginated);
    w.call("openImageMap", {url(QStringLiteral("wide.png")).toString(), 0, QStringLiteral("[]"),
                            list(w)->getFileListWithHeadingsSet()});
    auto* window = qobject_cast<QQuickWindow*>(w.object("imageMapWindow"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(w.click(QStringLiteral("addAreaButton"), window));

    QQuickItem* none = w.item(QStringLiteral("noTargetsLabel"), window);
    QQuickItem* note = w.item(QStringLiteral("imageMapLayoutNote"), window);
    QVERIFY(none && note);
    // The note about empty "Link to" shows only when no row has a heading level.
    QCOMPARE(none->isVisible(), !heading);
    // The note about the image map being left out shows only while the book is reflowable.
    QCOMPARE(note->isVisible(), !prePaginated);
    if (!heading)
        QVERIFY(none->property("text").toString().contains(QStringLiteral("heading level")));
    if (!prePaginated)
        QVERIFY(note->property("text").toString().contains(QStringLiteral("pre-paginated")));

    QVERIFY(w.click(QStringLiteral("imageMapOkButton"), window));
    QObject* message = w.find(QStringLiteral("imageMapMessage"), window);
    QTRY_VERIFY(GuiTest::isOpen(message));
    const QString text = message->property("text").toString();
    QVERIFY(text.startsWith(QStringLiteral("Some areas have no \"Link to\".\n")));
    // The OK message mentions heading levels only when there is nothing to link to.
    QCOMPARE(text.contains(QStringLiteral("heading level")), !heading);
    w.call(message, "close");
    QTRY_VERIFY(!GuiTest::isOpen(message));

    if (heading) {
        QObject* links = w.find(QStringLiteral("linkComboBox"), window);
        QMetaObject::invokeMethod(links, "activated", Q_ARG(int, 0));
        links->setProperty("currentIndex", 0);
        auto* shown = qvariant_cast<QQuickItem*>(links->property("contentItem"));
        QCOMPARE(shown->property("text").toString(), QStringLiteral("Second chapter"));
        // The chosen heading fits its box without being cut off.
        QTRY_VERIFY(!shown->property("truncated").toBool());
    }
    w.call(window, "close");
}

// ---- page-number editor ----

void TestGuiPages::pageNumberEditor()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("pages.pdf")});
    setPrePaginated(w, true);
    w.showTab(1);
    QVERIFY(w.click(QStringLiteral("editPageNumberButton")));
    auto* window = qobject_cast<QQuickWindow*>(w.object("pageNumberWindow"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* pages = qobject_cast<PdfPageListModel*>(w.object("pageModel", window));
    QVERIFY(pages);
    // The page list is rendered in the background. It is waited for, up to 20 seconds, until all
    // three pages are in.
    QTRY_VERIFY_WITH_TIMEOUT(!pages->running() && pages->rowCount() == 3, 20000);
    QVERIFY(w.find(QStringLiteral("pageNumberOkButton"), window)->property("enabled").toBool());
    // The editor says what it edits and what a label may be.
    QQuickItem* help = w.item(QStringLiteral("pageNumberHelp"), window);
    QVERIFY(help && help->isVisible());
    const QString explained = help->property("text").toString();
    for (const char* words : {"page list", "label", "number", "Roman numeral"})
        QVERIFY2(explained.contains(QLatin1String(words)), words);

    QQuickItem* cell = nullptr;
    // Clicking cell 1, the second page, opens the label dialog for that page.
    QTRY_VERIFY((cell = w.item(QStringLiteral("pageCell1"), window)) != nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint());
    QObject* dialog = w.object("labelDialog", window);
    QTRY_VERIFY(GuiTest::isOpen(dialog));
    auto* field = w.item(QStringLiteral("pageLabelTextField"), window);
    QObject* update = w.find(QStringLiteral("pageLabelUpdateButton"), window);
    QQuickItem* hint = w.item(QStringLiteral("pageLabelHint"), window);
    QVERIFY(hint && hint->isVisible());
    QVERIFY(hint->property("text").toString().contains(QLatin1String("Roman numeral")));
    // Update stays disabled until the field holds a valid label.
    QCOMPARE(update->property("enabled").toBool(), false);

    // Plain numbers and Roman numerals in either case are accepted. "7a" and "IIII" are not. The
    // last one, "ii", stays in the field for Update.
    const QList<QPair<QString, bool>> notations{{"7", true}, {"xii", true}, {"XIV", true}, {"7a", false},
                                               {"IIII", false}, {"ii", true}};
    for (const auto& notation : notations) {
        field->setProperty("text", QString());
        w.typeInto(field, notation.first);
        QVERIFY2(update->property("enabled").toBool() == notation.second, qPrintable(notation.first));
    }
    w.click(qobject_cast<QQuickItem*>(update));
    QTRY_VERIFY(!GuiTest::isOpen(dialog));
    // The label is written to page index 1 in the editor's model.
    QCOMPARE(pages->item(1, PdfPageListModel::NumberRole).toString(), QStringLiteral("ii"));

    QVERIFY(w.click(QStringLiteral("pageNumberOkButton"), window));
    QTRY_VERIFY(!window->isVisible());
    const QJsonObject numbers = QJsonDocument::fromJson(list(w)->getPageNumberByJSON(0).toUtf8()).object();
    const QJsonArray values = numbers.value(QStringLiteral("values")).toArray();
    QCOMPARE(values.size(), 1);
    // Page index 1 is stored as content 2, so content counts pages from one.
    QCOMPARE(values.first().toObject().value(QStringLiteral("content")).toInt(), 2);
    QCOMPARE(values.first().toObject().value(QStringLiteral("epub")).toString(), QStringLiteral("ii"));
    // Closing empties the editor's pages.
    QCOMPARE(pages->rowCount(), 0);
}

void TestGuiPages::pageLabelByEnter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("updated");

    QTest::newRow("Return on a Roman numeral") << "xii" << int(Qt::Key_Return) << true;
    QTest::newRow("Enter on a number") << "7" << int(Qt::Key_Enter) << true;
    QTest::newRow("Return on a text that is no label") << "7a" << int(Qt::Key_Return) << false;
}

// In the page label dialog, Enter presses Update, and only while Update may
// be pressed.
void TestGuiPages::pageLabelByEnter()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, updated);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QQuickWindow* window = openPageNumbers(w);
    QVERIFY(window);
    auto* pages = qobject_cast<PdfPageListModel*>(w.object("pageModel", window));
    QObject* dialog = w.object("labelDialog", window);
    // edit(1) opens the dialog for page index 1 with no click.
    w.call(dialog, "edit", {1});
    QTRY_VERIFY(GuiTest::isOpen(dialog));
    // Focus in the field is waited for, so the typed keys land there.
    QTRY_VERIFY(w.item(QStringLiteral("pageLabelTextField"), window)->hasActiveFocus());
    GuiTest::typeText(window, typed);
    QTest::keyClick(window, Qt::Key(key));
    if (updated) {
        QTRY_VERIFY(!GuiTest::isOpen(dialog));
        QCOMPARE(pages->item(1, PdfPageListModel::NumberRole).toString(), typed);
    } else {
        QVERIFY(GuiTest::drainEvents());
        QVERIFY(GuiTest::isOpen(dialog));
        // A rejected label leaves the page with no label.
        QCOMPARE(pages->item(1, PdfPageListModel::NumberRole).toString(), QString());
        w.call(dialog, "close");
    }
    // Cancel, and Yes to the question a label given asks: the labels go.
    QVERIFY(w.click(QStringLiteral("pageNumberCancelButton"), window));
    if (updated) {
        QObject* question = w.object("question", window);
        QTRY_VERIFY(GuiTest::isOpen(question));
        w.call(question, "accept");
    }
    QTRY_VERIFY(!window->isVisible());
}

void TestGuiPages::pageLabelsAskBeforeTheyGo_data()
{
    QTest::addColumn<QString>("leave");  // how the editor is left
    QTest::addColumn<bool>("labelled");  // a label given first
    QTest::addColumn<bool>("asked");

    QTest::newRow("Escape after a label: asked") << "escape" << true << true;
    QTest::newRow("the window's close button after a label: asked") << "close button" << true << true;
    QTest::newRow("Escape with no label given: closed") << "escape" << false << false;
    QTest::newRow("Cancel after a label: asked") << "cancel" << true << true;
    QTest::newRow("Cancel with no label given: closed") << "cancel" << false << false;
}

// Labels given in the page-number editor are not thrown away without a
// question; its No, which Enter gives, keeps the editor and the labels.
void TestGuiPages::pageLabelsAskBeforeTheyGo()
{
    QFETCH(QString, leave);
    QFETCH(bool, labelled);
    QFETCH(bool, asked);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QQuickWindow* window = openPageNumbers(w);
    QVERIFY(window);
    auto* pages = qobject_cast<PdfPageListModel*>(w.object("pageModel", window));
    QObject* question = w.object("question", window);
    QVERIFY(question);
    if (labelled) {
        QObject* dialog = w.object("labelDialog", window);
        w.call(dialog, "edit", {1});
        QTRY_VERIFY(w.item(QStringLiteral("pageLabelTextField"), window)->hasActiveFocus());
        GuiTest::typeText(window, QStringLiteral("iv"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(!GuiTest::isOpen(dialog));
    }
    const auto act = [&] {
        if (leave == QLatin1String("escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else if (leave == QLatin1String("close button"))
            window->close();
        else if (leave == QLatin1String("quit"))
            QVERIFY(!GuiTest::systemQuit());
        else
            QVERIFY(w.click(QStringLiteral("pageNumberCancelButton"), window));
    };
    // The book's labels are recorded before the editor is left, to compare with after.
    const QString before = list(w)->getPageNumberByJSON(0);

    act();
    if (asked) {
        QTRY_VERIFY(GuiTest::isOpen(question));
        QVERIFY(window->isVisible());
        QCOMPARE(defaultButtons(question), QStringList{QStringLiteral("No")});
        // No, by Enter: the editor stays with its label.
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(!GuiTest::isOpen(question));
        QVERIFY(GuiTest::drainEvents());
        QVERIFY(window->isVisible());
        QCOMPARE(pages->item(1, PdfPageListModel::NumberRole).toString(), QStringLiteral("iv"));
        // Leaving the same way again asks again, and Yes closes the editor.
        act();
        QTRY_VERIFY(GuiTest::isOpen(question));
        w.call(question, "accept");
    }
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(!GuiTest::isOpen(question));
    // What was thrown away never reached the book.
    QCOMPARE(list(w)->getPageNumberByJSON(0), before);
}

void TestGuiPages::editorsAskBeforeChangesGo_data()
{
    QTest::addColumn<QString>("editor");  // "fonts": the sans-serif font list; "image map"
    QTest::addColumn<QString>("change");  // what the person did first ("" nothing)
    QTest::addColumn<QString>("leave");   // how the editor is left
    QTest::addColumn<bool>("asked");

    QTest::newRow("fonts: Escape after a name added: asked") << "fonts" << "add" << "escape" << true;
    QTest::newRow("fonts: Cancel after a name added: asked") << "fonts" << "add" << "cancel" << true;
    QTest::newRow("fonts: Escape after the user's name removed: asked") << "fonts" << "remove" << "escape" << true;
    QTest::newRow("fonts: Escape with nothing changed: closed") << "fonts" << "" << "escape" << false;
    QTest::newRow("fonts: Cancel with nothing changed: closed") << "fonts" << "" << "cancel" << false;
    QTest::newRow("fonts: a name added and removed again: closed") << "fonts" << "add and remove" << "cancel"
                                                                   << false;
    QTest::newRow("image map: Escape after an area added: asked") << "image map" << "add" << "escape" << true;
    QTest::newRow("image map: Cancel after an area moved: asked") << "image map" << "move" << "cancel" << true;
    QTest::newRow("image map: the window's close button after an area deleted: asked")
        << "image map" << "remove" << "close button" << true;
    QTest::newRow("image map: the system's quit after an area moved: asked") << "image map" << "move" << "quit"
                                                                              << true;
    QTest::newRow("image map: Cancel with nothing changed: closed") << "image map" << "" << "cancel" << false;
    QTest::newRow("image map: the window's close button with nothing changed: closed")
        << "image map" << "" << "close button" << false;
}

// Every way out of an editor with changes asks before they go, No the
// default, which Enter gives and which keeps the editor with its changes;
// without changes none asks. What was thrown away was never kept.
void TestGuiPages::editorsAskBeforeChangesGo()
{
    QFETCH(QString, editor);
    QFETCH(QString, change);
    QFETCH(QString, leave);
    QFETCH(bool, asked);

    // The user's font file in the application's data folder is written before the window loads, so
    // the font list starts with "Mine Gothic".
    const QString userFonts = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                                      .filePath(QStringLiteral("gothic_font_user.txt"));
    QDir().mkpath(QFileInfo(userFonts).absolutePath());
    QVERIFY(GuiTest::writeText(userFonts, QStringLiteral("Mine Gothic\n")));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(GuiTest::activate(w.window()));
    // Keys go to the main window for the font list, and to the editor's own window for the image
    // map.
    QQuickWindow* keys = w.window();
    QObject* dialog = nullptr;   // the font list
    QQuickWindow* window = nullptr;  // the image-map editor
    QObject* question = nullptr;
    QAbstractItemModel* fonts = nullptr;
    CursorModel* areas = nullptr;
    // One stored area at (10, 10), 100 by 100, linked to chapter.txt.
    const QString storedAreas = QStringLiteral("[{\"linkPath\":\"%1\",\"x\":10,\"y\":10,\"w\":100,\"h\":100}]")
                                        .arg(path(QStringLiteral("chapter.txt")));
    if (editor == QLatin1String("fonts")) {
        dialog = openDialog(w, QStringLiteral("gothic font"));
        QVERIFY(dialog);
        question = w.object("question", dialog);
        fonts = qobject_cast<QAbstractItemModel*>(w.object("fontModel", dialog));
    } else {
        newBook(w, {QStringLiteral("chapter.txt"), QStringLiteral("wide.png")});
        setPrePaginated(w, true);
        // Row 0 needs a heading level so the stored link has a target.
        list(w)->update(0, DocumentListModel::HeadingLevelRole, 1);
        // The area is stored on row 1 before the editor opens, and the editor is given it as JSON.
        list(w)->setImageMapFromJSON(1, storedAreas);
        w.call("openImageMap", {url(QStringLiteral("wide.png")).toString(), 1, list(w)->getImageMapByJSON(1),
                                list(w)->getFileListWithHeadingsSet()});
        window = qobject_cast<QQuickWindow*>(w.object("imageMapWindow"));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(GuiTest::activate(window));
        keys = window;
        question = w.object("question", window);
        areas = qobject_cast<CursorModel*>(w.object("cursorModel", w.object("editor", window)));
        QCOMPARE(areas->rowCount(), 1);
    }
    QVERIFY(question);
    // The stored areas are kept to compare after the editor is left.
    const QString areasBefore = areas ? list(w)->getImageMapByJSON(1) : QString();

    const int fontCount = fonts ? fonts->rowCount() : 0;
    if (editor == QLatin1String("fonts") && change.startsWith(QLatin1String("add"))) {
        w.typeInto(w.item(QStringLiteral("fontNameTextField"), dialog), QStringLiteral("New Sans"));
        // Return in the name field adds the typed name as one more row.
        QTest::keyClick(keys, Qt::Key_Return);
        QTRY_COMPARE(fonts->rowCount(), fontCount + 1);
    }
    if (editor == QLatin1String("fonts") && change.endsWith(QLatin1String("remove"))) {
        // The last row is chosen before Remove. It is the user's name, or the name just added in
        // "add and remove".
        w.find(QStringLiteral("fontList"), dialog)->setProperty("currentIndex", fonts->rowCount() - 1);
        QVERIFY(w.click(QStringLiteral("removeFontButton"), dialog));
        // After "add and remove" the count is back where it started. That row expects no question,
        // so the dialog judges a change by its contents and not by whether anything was done.
        QTRY_COMPARE(fonts->rowCount(), change == QLatin1String("remove") ? fontCount - 1 : fontCount);
    }
    if (editor == QLatin1String("image map")) {
        if (change == QLatin1String("add"))
            QVERIFY(w.click(QStringLiteral("addAreaButton"), window));
        else if (change == QLatin1String("move"))
            areas->setPosition(0, 40, 30);
        else if (change == QLatin1String("remove"))
            QVERIFY(w.click(QStringLiteral("deleteAreaButton"), window));
    }
    // A snapshot of the edited state: the font count, or the areas as JSON. It must be unchanged
    // after No.
    const QString changed = fonts ? QString::number(fonts->rowCount()) : areas->getCursorByJSON();
    QVERIFY(GuiTest::activate(keys));

    const auto act = [&] {
        if (leave == QLatin1String("escape"))
            QTest::keyClick(keys, Qt::Key_Escape);
        else if (leave == QLatin1String("close button"))
            window->close();
        else if (leave == QLatin1String("quit"))
            QVERIFY(!GuiTest::systemQuit());
        else
            QVERIFY(w.click(editor == QLatin1String("fonts") ? QStringLiteral("gothicFontCancelButton")
                                                             : QStringLiteral("imageMapCancelButton"),
                            dialog ? dialog : window));
    };
    // The editor counts as open while its dialog is open or its window is visible.
    const auto open = [&] { return dialog ? GuiTest::isOpen(dialog) : window->isVisible(); };

    act();
    if (asked) {
        QTRY_VERIFY(GuiTest::isOpen(question));
        QVERIFY(open());
        // No is the only default button, so Enter cannot throw changes away.
        QCOMPARE(defaultButtons(question), QStringList{QStringLiteral("No")});
        // No, by Enter: the editor stays with its change.
        QTest::keyClick(keys, Qt::Key_Return);
        QTRY_VERIFY(!GuiTest::isOpen(question));
        QVERIFY(GuiTest::drainEvents());
        QVERIFY(open());
        QCOMPARE(fonts ? QString::number(fonts->rowCount()) : areas->getCursorByJSON(), changed);
        act();
        QTRY_VERIFY(GuiTest::isOpen(question));
        w.call(question, "accept");
    } else {
        QVERIFY(GuiTest::drainEvents());
        QVERIFY(!GuiTest::isOpen(question));
    }
    QTRY_VERIFY(!open());
    QVERIFY(!GuiTest::isOpen(question));
    // What was thrown away was never kept.
    if (fonts) {
        QFile file(userFonts);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("Mine Gothic\n"));
        // Leaving the font list leaves the settings dialog it opened from still open.
        QVERIFY(GuiTest::isOpen(w.object("settingDialog")));
    } else {
        // Whatever was thrown away never reached row 1's stored areas.
        QCOMPARE(list(w)->getImageMapByJSON(1), areasBefore);
    }
}

void TestGuiPages::escapeClosesTheWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("before");  // what the person did in it first

    QTest::newRow("spread preview") << "typesettingWindow" << "";
    QTest::newRow("image-map editor") << "imageMapWindow" << "";
    QTest::newRow("image-map editor, after a click on Add: asked first") << "imageMapWindow" << "add";
    QTest::newRow("page-number editor") << "pageNumberWindow" << "";
    QTest::newRow("page-number editor, its label dialog open") << "pageNumberWindow" << "label";
}

// Escape closes the secondary windows as it closes the dialogs; a dialog
// open in the window is closed first.
void TestGuiPages::escapeClosesTheWindow()
{
    QFETCH(QString, window);
    QFETCH(QString, before);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // Row 0 is the picture for the image map and row 1 the PDF for page numbers.
    newBook(w, {QStringLiteral("wide.png"), QStringLiteral("pages.pdf")});
    setPrePaginated(w, true);
    if (window == QLatin1String("typesettingWindow")) {
        w.call("openTypesetting");
    } else if (window == QLatin1String("imageMapWindow")) {
        w.call("openImageMap", {url(QStringLiteral("wide.png")).toString(), 0, QStringLiteral("[]"),
                                list(w)->getFileListWithHeadingsSet()});
    } else {
        // The page-number editor opens on the current row, so the PDF row is selected first.
        list(w)->select(1, DocumentListModel::NormalSelect);
        w.call("openPageNumber");
    }
    auto* shown = qobject_cast<QQuickWindow*>(w.object(window.toLatin1().constData()));
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Escape is sent to this window, so it must be active.
    shown->requestActivate();
    QTRY_VERIFY(shown->isActive());
    QObject* dialog = nullptr;
    if (before == QLatin1String("add")) {
        QVERIFY(w.click(QStringLiteral("addAreaButton"), shown));
        QTRY_COMPARE(qobject_cast<CursorModel*>(w.object("cursorModel", w.object("editor", shown)))->rowCount(), 1);
    } else if (before == QLatin1String("label")) {
        auto* pages = qobject_cast<PdfPageListModel*>(w.object("pageModel", shown));
        QTRY_VERIFY_WITH_TIMEOUT(!pages->running() && pages->rowCount() == 3, 20000);
        dialog = w.object("labelDialog", shown);
        w.call(dialog, "edit", {0});
        QTRY_VERIFY(GuiTest::isOpen(dialog));
        // The first Escape closes only the label dialog. The editor window stays visible.
        QTest::keyClick(shown, Qt::Key_Escape);
        QTRY_VERIFY(!GuiTest::isOpen(dialog));
        QVERIFY(shown->isVisible());
    }
    QTest::keyClick(shown, Qt::Key_Escape);
    if (before == QLatin1String("add")) {
        // The area added is a change: Escape asks before it goes.
        QObject* question = w.object("question", shown);
        QTRY_VERIFY(GuiTest::isOpen(question));
        w.call(question, "accept");
    }
    QTRY_VERIFY(!shown->isVisible());
    // Nothing was taken from the editor: an image map closed by Escape is not written.
    if (window == QLatin1String("imageMapWindow"))
        QVERIFY(QJsonDocument::fromJson(list(w)->getImageMapByJSON(0).toUtf8()).array().isEmpty());
}

// ---- dialogs ----

void TestGuiPages::bookTypeByKeys_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("type");

    // One Tab reaches the first button, which selects type 3. Two Tabs select type 2, and four
    // select type 0.
    QTest::newRow("Tab, then Enter") << 1 << int(Qt::Key_Enter) << "reflowVerticalTypeButton" << 3;
    QTest::newRow("Tab twice, then Return") << 2 << int(Qt::Key_Return) << "reflowHorizontalTypeButton" << 2;
    QTest::newRow("Tab four times, then Return") << 4 << int(Qt::Key_Return) << "fixHorizontalTypeButton" << 0;
}

// In "Select book type", Tab moves to a type, which shows that it has the
// focus, and Enter or Return chooses it.
void TestGuiPages::bookTypeByKeys()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(int, type);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    w.window()->requestActivate();
    QTRY_VERIFY(w.window()->isActive());
    QObject* dialog = w.object("selectBookType");
    // Records every emission of the dialog's selected(int) signal, with its type.
    QSignalSpy selected(dialog, SIGNAL(selected(int)));
    // Menu item 0 opens the book-type dialog.
    w.call("menuAction", {0});
    QTRY_VERIFY(dialog->property("opened").toBool());
    for (int i = 0; i < tabs; i++)
        QTest::keyClick(w.window(), Qt::Key_Tab);
    QQuickItem* focused = w.window()->activeFocusItem();
    QVERIFY(focused);
    QCOMPARE(focused->objectName(), button);
    // visualFocus is true only for focus reached by keys, which is when the frame is drawn.
    QVERIFY(focused->property("visualFocus").toBool());
    // Its frame tells it from the others.
    QQuickItem* frame = w.item(QStringLiteral("focusFrame"), focused);
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    // Any other button has no focus frame under it at all.
    QQuickItem* other = w.item(button == QLatin1String("fixHorizontalTypeButton") ? QStringLiteral("fixVerticalTypeButton")
                                                                               : QStringLiteral("fixHorizontalTypeButton"));
    QCOMPARE(w.item(QStringLiteral("focusFrame"), other), nullptr);

    QTest::keyClick(w.window(), Qt::Key(key));
    QTRY_VERIFY(!GuiTest::isOpen(dialog));
    // One key press gives one selection, of the type the focused button stands for.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toInt(), type);
}

// Starts a pre-paginated book of pages.pdf and opens the page-number editor for row 0. It returns
// the editor's window only once the window is shown and active and its model holds three rendered
// pages.
QQuickWindow* TestGuiPages::openPageNumbers(GuiTest::MainWindow& w)
{
    newBook(w, {QStringLiteral("pages.pdf")});
    setPrePaginated(w, true);
    w.call("openPageNumber");
    auto* window = qobject_cast<QQuickWindow*>(w.object("pageNumberWindow"));
    // This function returns a value, and QVERIFY cannot be used in one, so any failure returns
    // null for the caller to check.
    if (!window || !QTest::qWaitForWindowExposed(window) || !GuiTest::activate(window))
        return nullptr;
    auto* pages = qobject_cast<PdfPageListModel*>(w.object("pageModel", window));
    // Waits up to 20 seconds for rendering to finish with three pages.
    if (!pages || !QTest::qWaitFor([pages] { return !pages->running() && pages->rowCount() == 3; }, 20000))
        return nullptr;
    return window;
}

// Opens the named dialog by the same calls a menu choice or edit makes. It returns the dialog once
// its `opened` property is true, or null after 5 seconds or for a name it does not know.
QObject* TestGuiPages::openDialog(GuiTest::MainWindow& w, const QString& dialog)
{
    QObject* opened = nullptr;
    // The settings dialog is looked up once, for the settings, book defaults and font list
    // branches.
    QObject* settings = w.object("settingDialog");
    if (dialog == QLatin1String("settings")) {
        // Menu item 4 opens the settings.
        w.call("menuAction", {4});
        opened = settings;
    } else if (dialog == QLatin1String("book defaults") || dialog == QLatin1String("gothic font")) {
        w.call("menuAction", {4});
        // The settings must be open before their edit button can be clicked.
        if (!QTest::qWaitFor([settings] { return settings->property("opened").toBool(); }, 5000))
            return nullptr;
        const bool defaults = dialog == QLatin1String("book defaults");
        w.click(defaults ? QStringLiteral("bookDefaultsEditButton") : QStringLiteral("gothicFontEditButton"), settings);
        opened = w.object(defaults ? "bookDefaultsDialog" : "gothicFontDialog", settings);
    } else if (dialog == QLatin1String("question")) {
        // The spread preview of a reflowable book asks to change the layout.
        w.call("openTypesetting");
        opened = w.find(QStringLiteral("typesettingQuestion"));
    } else if (dialog == QLatin1String("modified question")) {
        // A new book asked for while the book has edits not saved.
        maker(w)->setTitle(QStringLiteral("Unsaved"));
        w.call("openEbook", {4, QString()});
        opened = w.object("confirmView");
    } else if (dialog == QLatin1String("defaults question")) {
        // The book defaults left with an edit not saved.
        QObject* defaults = openDialog(w, QStringLiteral("book defaults"));
        if (!defaults)
            return nullptr;
        w.typeInto(w.item(QStringLiteral("publisherTextField"), defaults), QStringLiteral("Edited"));
        w.call(defaults, "requestClose");
        opened = w.object("question", defaults);
    } else if (dialog == QLatin1String("message")) {
        w.call("showMessage", {QStringLiteral("Something to say.")});
        opened = w.object("messageView");
    } else if (dialog == QLatin1String("about")) {
        w.call("menuAction", {6});
        opened = w.object("aboutDialog");
    } else if (dialog == QLatin1String("book type")) {
        w.call("menuAction", {0});
        opened = w.object("selectBookType");
    } else if (dialog == QLatin1String("sort")) {
        opened = w.object("sortCautionDialog", w.object("page1"));
        w.call(opened, "open");
    } else if (dialog == QLatin1String("update")) {
        opened = w.object("updateDetailsDialog");
        w.call(opened, "open");
    } else if (dialog.startsWith(QLatin1String("run report"))) {
        // Setting the job running opens the busy dialog. Only "run report" finishes the run, as a
        // success; "run report going" leaves it running.
        maker(w)->setRunning(true);
        if (dialog == QLatin1String("run report"))
            maker(w)->makeFinished(true);
        opened = w.object("busyDialog");
    }
    // Every branch waits the same way, on the dialog's own `opened` property, up to 5 seconds.
    if (!opened || !QTest::qWaitFor([opened] { return opened->property("opened").toBool(); }, 5000))
        return nullptr;
    return opened;
}

void TestGuiPages::press(QWindow* window, const QString& keys)
{
    // Keys are split on commas and empty parts are skipped, so an empty string presses nothing.
    for (const QString& key : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // QKeySequence parses a name such as "Shift+Tab" or "Esc" into one code, with the
        // modifiers held in its high bits.
        const int code = QKeySequence(key.trimmed())[0];
        // The mask splits the code into key and modifiers: "Ctrl+N" becomes Key_N with
        // ControlModifier.
        QTest::keyClick(window, Qt::Key(code & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(code & Qt::KeyboardModifierMask));
    }
}

bool TestGuiPages::within(QQuickItem* item, QObject* dialog)
{
    // Starts from the popup's content item and takes its parent. Anything under that parent counts
    // as within the dialog, not only what is under the content item.
    auto* content = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
    QQuickItem* popupItem = content ? content->parentItem() : nullptr;
    // A null item, or a dialog with no content item, gives false.
    for (QQuickItem* up = item; up && popupItem; up = up->parentItem()) {
        if (up == popupItem)
            return true;
    }
    return false;
}

QString TestGuiPages::nameOf(QQuickItem* item)
{
    if (!item)
        return QString();
    // Controls without an objectName, such as standard dialog buttons, are named by their text,
    // like "Yes" or "OK".
    return item->objectName().isEmpty() ? item->property("text").toString() : item->objectName();
}

QStringList TestGuiPages::defaultButtons(QObject* dialog)
{
    QStringList texts;
    // Breadth-first through the dialog's footer. A dialog without a footer gives an empty list.
    QList<QQuickItem*> queue{qvariant_cast<QQuickItem*>(dialog->property("footer"))};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (!item)
            continue;
        // A button counts only when it is visible and highlighted, which is how a default button
        // is drawn here.
        if (item->inherits("QQuickAbstractButton") && item->isVisible() && item->property("highlighted").toBool())
            texts << item->property("text").toString();
        queue << item->childItems();
    }
    return texts;
}

void TestGuiPages::dialogHoldsTheKeys_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("first");  // the control the first Tab reaches

    QTest::newRow("settings") << "settings" << "epubCheckPathTextField";
    QTest::newRow("book defaults over the settings") << "book defaults" << "reflowVertical";
    QTest::newRow("font list over the settings") << "gothic font" << "fontNameTextField";
    // Nameless buttons appear here by their text, "Yes" or "OK", through nameOf.
    QTest::newRow("question") << "question" << "Yes";
    QTest::newRow("message") << "message" << "okButton";
    QTest::newRow("about") << "about" << "OK";
    QTest::newRow("book type") << "book type" << "reflowVerticalTypeButton";
    QTest::newRow("sort") << "sort" << "ascending";
    QTest::newRow("update") << "update" << "Yes";
    QTest::newRow("report of a run that is over") << "run report" << "showDetailButton";
}

// A dialog takes the keys when it opens: the first Tab goes to its first
// control, every Tab after it stays among its own controls, round to the
// first again, and the control reached shows a frame.
void TestGuiPages::dialogHoldsTheKeys()
{
    QFETCH(QString, dialog);
    QFETCH(QString, first);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(GuiTest::activate(w.window()));
    QObject* opened = openDialog(w, dialog);
    QVERIFY(opened);
    // The dialog has the keys as soon as it opens, before any Tab.
    QTRY_VERIFY(within(w.window()->activeFocusItem(), opened));

    press(w.window(), QStringLiteral("Tab"));
    QQuickItem* start = w.window()->activeFocusItem();
    QCOMPARE(nameOf(start), first);
    QStringList reached;
    QQuickItem* focused = start;
    // Tabs round the dialog and records each control reached, until focus is back at the first. At
    // 60 controls the loop stops, so a Tab that never returns fails instead of running forever.
    do {
        QVERIFY2(within(focused, opened), qPrintable(nameOf(focused)));
        QQuickItem* frame = w.item(QStringLiteral("focusFrame"), focused);
        // Every control reached draws a visible frame with some width.
        QVERIFY2(frame && frame->isVisible() && frame->width() > 0, qPrintable(nameOf(focused)));
        reached << nameOf(focused);
        press(w.window(), QStringLiteral("Tab"));
        focused = w.window()->activeFocusItem();
    } while (focused != start && reached.size() < 60);
    QVERIFY2(focused == start, qPrintable(reached.join(QLatin1String(", "))));
    // Backtab goes the other way round.
    press(w.window(), QStringLiteral("Shift+Tab"));
    // Shift+Tab from the first control reaches the last one in the round.
    QCOMPARE(nameOf(w.window()->activeFocusItem()), reached.last());

    // Only the run report is closed here.
    if (dialog.startsWith(QLatin1String("run report")))
        w.call(opened, "close");
}

void TestGuiPages::keysBehindADialogDoNothing_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("keys");

    QTest::newRow("settings, Tab, Tab, Space") << "settings" << "Tab,Tab,Space";
    QTest::newRow("question over a ready book's make page, Tab, Space") << "save question" << "Tab,Space";
    QTest::newRow("book defaults over the settings, Tab three times, Space") << "book defaults" << "Tab,Tab,Tab,Space";
    QTest::newRow("settings, Ctrl+N") << "settings" << "Ctrl+N";
    QTest::newRow("settings, Ctrl+3") << "settings" << "Ctrl+3";
    QTest::newRow("message, Ctrl+O") << "message" << "Ctrl+O";
}

// Keys pressed while a dialog is open act in the dialog: no button of the
// page behind it is pressed, no menu key acts, and the dialog under another
// one stays.
void TestGuiPages::keysBehindADialogDoNothing()
{
    QFETCH(QString, dialog);
    QFETCH(QString, keys);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    newBook(w, {QStringLiteral("chapter.txt")});
    // Title, creator, publisher and output path make the book ready, so the Make button is
    // enabled.
    maker(w)->setTitle(QStringLiteral("Ready"));
    maker(w)->setCreator1(QStringLiteral("Author"));
    maker(w)->setPublisher(QStringLiteral("Press"));
    w.item(QStringLiteral("pathTextField"))->setProperty("text", path(QStringLiteral("ready.epub")));
    w.showTab(3);
    QTRY_VERIFY(w.item(QStringLiteral("makeButton"))->isEnabled());
    QVERIFY(GuiTest::activate(w.window()));
    // The keys were on the page, at its Make button.
    w.item(QStringLiteral("makeButton"))->forceActiveFocus(Qt::TabFocusReason);

    QObject* opened = nullptr;
    if (dialog == QLatin1String("save question")) {
        // Ctrl+S once the project's folder is gone: a question.
        const QString folder = path(QStringLiteral("gone-before-save"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(w.call("saveEbook", {folder + QStringLiteral("/ready.tavu")}).toBool());
        QVERIFY(QDir(folder).removeRecursively());
        press(w.window(), QStringLiteral("Ctrl+S"));
        opened = w.object("confirmView");
        QTRY_VERIFY(opened->property("opened").toBool());
    } else {
        opened = openDialog(w, dialog);
    }
    QVERIFY(opened);
    // For the book defaults, the settings dialog under them must still be open after the keys.
    QObject* under = dialog == QLatin1String("book defaults") ? w.object("settingDialog") : nullptr;
    QSignalSpy running(maker(w), &EpubMaker::runningChanged);
    const bool modified = maker(w)->modified();

    const QStringList each = keys.split(QLatin1Char(','));
    // All keys but the last are pressed first, so it can be checked that the last key goes to a
    // control of the dialog.
    press(w.window(), each.mid(0, each.size() - 1).join(QLatin1Char(',')));
    // What the last key reaches is in the dialog.
    QVERIFY2(within(w.window()->activeFocusItem(), opened), qPrintable(nameOf(w.window()->activeFocusItem())));
    press(w.window(), each.last());
    QVERIFY(GuiTest::drainEvents());

    // No run started: the spy saw no change of running, and the job is not running.
    QCOMPARE(running.count(), 0);
    QVERIFY(!maker(w)->running());
    // The checks cover what the listed keys could set off behind the dialog: the book-type dialog,
    // a change of tab, an edit of the book.
    QVERIFY(!GuiTest::isOpen(w.object("selectBookType")));
    QCOMPARE(w.object("tabBar")->property("currentIndex").toInt(), 3);
    QCOMPARE(maker(w)->modified(), modified);
    if (under)
        QVERIFY(GuiTest::isOpen(under));
    // Ctrl+O behind a message opens no file dialog.
    if (dialog == QLatin1String("message"))
        QCOMPARE(GuiTest::visibleFileDialog(), nullptr);
    // What the dialog's own button opened, if anything.
    if (QFileDialog* chooser = GuiTest::visibleFileDialog()) {
        QMetaObject::invokeMethod(chooser, "reject");
        QTRY_VERIFY(!chooser->isVisible());
    }
}

void TestGuiPages::enterAndEscapeInDialogs_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("result");

    QTest::newRow("message, Return: closed") << "message" << "Return" << "closed";
    QTest::newRow("message, Enter on the keypad: closed") << "message" << "Enter" << "closed";
    // Return gives Yes, the default, which turns the book pre-paginated. Tab twice reaches No.
    QTest::newRow("question, Return: Yes") << "question" << "Return" << "yes";
    QTest::newRow("question, Tab to No, Return: No") << "question" << "Tab,Tab,Return" << "no";
    QTest::newRow("question, Escape: no answer") << "question" << "Esc" << "no";
    // Return in a modified-book question gives No. The book stays, and no book-type choice opens.
    QTest::newRow("book modified question, Return: No, the book stays") << "modified question" << "Return"
                                                                        << "book kept";
    QTest::newRow("book modified question, Tab to Yes, Return: Yes") << "modified question" << "Tab,Return"
                                                                     << "new book";
    QTest::newRow("unsaved book defaults question, Return: No, the edit stays") << "defaults question" << "Return"
                                                                                << "edit kept";
    // Return in the settings acts like OK and stores the tick; Shift+Tab reaches Cancel, which
    // stores nothing.
    QTest::newRow("settings, Return: stored as by OK") << "settings" << "Return" << "stored";
    QTest::newRow("settings, Return in a path field: stored as by OK") << "settings" << "Tab,Return" << "stored";
    QTest::newRow("settings, Tab to Cancel, Return: nothing stored") << "settings" << "Shift+Tab,Return" << "not stored";
    QTest::newRow("font list, Return on a typed name: added") << "gothic font" << "Return" << "font added";
    QTest::newRow("report of a run that is over, Return: closed") << "run report" << "Return" << "closed";
    QTest::newRow("report of a run that is over, Escape: closed") << "run report" << "Esc" << "closed";
    QTest::newRow("report of a run that is over, OK focused, Return: closed")
        << "run report" << "Shift+Tab,Return" << "closed";
    // While the run goes on, neither Return nor Escape closes its report.
    QTest::newRow("report of a run still going, Return and Escape: open") << "run report going" << "Return,Esc"
                                                                           << "open";
    // The "click" steps press the dialog's own buttons by name between keys.
    QTest::newRow("report of a run that is over, its details shown by a click, Return: closed")
        << "run report" << "click showDetailButton,Return" << "closed";
    QTest::newRow("report of a run that is over, its details shown and hidden by clicks, Enter: closed")
        << "run report" << "click showDetailButton,click hideButton,Enter" << "closed";
    QTest::newRow("report of a run that is over, its details shown by a click, Escape: closed")
        << "run report" << "click showDetailButton,Esc" << "closed";
}

// Enter presses the default button, or the button Tab has reached; Escape
// closes a dialog, and a run's report once the run is over.
void TestGuiPages::enterAndEscapeInDialogs()
{
    QFETCH(QString, dialog);
    QFETCH(QString, keys);
    QFETCH(QString, result);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(GuiTest::activate(w.window()));
    QObject* opened = openDialog(w, dialog);
    QVERIFY(opened);
    // The font model is looked up for every row, but only the font-list row counts its rows.
    QObject* fonts = w.object("fontModel", w.object("gothicFontDialog", w.object("settingDialog")));
    const int fontCount = qobject_cast<QAbstractItemModel*>(fonts)->rowCount();
    // The settings get the tovalinde tick, so stored and not stored show in that one property.
    if (dialog == QLatin1String("settings"))
        w.find(QStringLiteral("tovalindeCheckBox"), opened)->setProperty("checked", true);
    else if (dialog == QLatin1String("gothic font"))
        w.typeInto(w.item(QStringLiteral("fontNameTextField"), opened), QStringLiteral("Typed Sans"));
    // The answer Enter gives is drawn as the default button: No where Yes
    // would throw edits away.
    if (dialog == QLatin1String("question"))
        QCOMPARE(defaultButtons(opened), QStringList{QStringLiteral("Yes")});
    else if (dialog.endsWith(QLatin1String(" question")))
        QCOMPARE(defaultButtons(opened), QStringList{QStringLiteral("No")});
    // Activation is asked again after the edits, so the keys reach the window.
    QVERIFY(GuiTest::activate(w.window()));
    // Keys, and clicks on the dialog's buttons by name ("click name").
    for (const QString& step : keys.split(QLatin1Char(','))) {
        if (step.startsWith(QLatin1String("click "))) {
            // "click " is six characters; the rest is the button's name.
            QVERIFY(w.click(step.mid(6), opened));
            QVERIFY(GuiTest::drainEvents());
        } else {
            press(w.window(), step);
        }
    }

    if (result == QLatin1String("open")) {
        QVERIFY(GuiTest::drainEvents());
        QVERIFY(GuiTest::isOpen(opened));
        // The run is finished first, so the report can be closed.
        maker(w)->makeFinished(true);
        w.call(opened, "close");
        return;
    }
    if (result == QLatin1String("font added")) {
        QTRY_COMPARE(qobject_cast<QAbstractItemModel*>(fonts)->rowCount(), fontCount + 1);
        QVERIFY(GuiTest::isOpen(opened));
        // Return on a typed name adds it, leaves the dialog open and empties the field.
        QCOMPARE(w.find(QStringLiteral("fontNameTextField"), opened)->property("text").toString(), QString());
        return;
    }
    QTRY_VERIFY(!GuiTest::isOpen(opened));
    if (result == QLatin1String("book kept") || result == QLatin1String("new book")) {
        QVERIFY(GuiTest::drainEvents());
        // Yes opens the book-type choice, and No does not. Either way the current book stays as it
        // was, title and modified flag included.
        QCOMPARE(GuiTest::isOpen(w.object("selectBookType")), result == QLatin1String("new book"));
        QCOMPARE(maker(w)->title(), QStringLiteral("Unsaved"));
        QVERIFY(maker(w)->modified());
        return;
    }
    if (result == QLatin1String("edit kept")) {
        QObject* defaults = w.object("bookDefaultsDialog", w.object("settingDialog"));
        QVERIFY(GuiTest::drainEvents());
        // No to the defaults question keeps the defaults dialog open with the typed publisher.
        QVERIFY(GuiTest::isOpen(defaults));
        QCOMPARE(w.find(QStringLiteral("publisherTextField"), defaults)->property("text").toString(),
                 QStringLiteral("Edited"));
        return;
    }
    QObject* prePaginated = w.object("blPrePaginatedRadioButton", w.object("bookSpec", w.object("page2")));
    // Only Yes to the layout question ticks pre-paginated.
    if (result == QLatin1String("yes"))
        QVERIFY(prePaginated->property("checked").toBool());
    else if (result == QLatin1String("no"))
        QVERIFY(!prePaginated->property("checked").toBool());
    else if (result == QLatin1String("stored") || result == QLatin1String("not stored"))
        QCOMPARE(opened->property("tovalinde").toBool(), result == QLatin1String("stored"));
}

void TestGuiPages::busyDialogFollowsTheRun()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QObject* busy = w.object("busyDialog");
    maker(w)->setRunning(true);
    // The busy dialog opens at once when the run starts, with no wait.
    QVERIFY(GuiTest::isOpen(busy));
    maker(w)->makeProgressChanged(40, QStringLiteral("Making mimetype file..."));
    maker(w)->makeReportMessageOccured(Document::ReportLevel::Warning, QStringLiteral("<i>link</i> lost"));
    QCOMPARE(busy->property("statusText").toString(), QStringLiteral("Making mimetype file..."));
    QCOMPARE(busy->property("progress").toInt(), 40);
    // The progress value is shown as a percentage above the bar.
    QCOMPARE(w.find(QStringLiteral("progressText"), busy)->property("text").toString(), QStringLiteral("40%"));
    // OK, Copy and Save are disabled while the run goes on. Hide stays enabled.
    for (const char* name : {"okButton", "copyButton", "saveButton"})
        QVERIFY2(!w.find(QString::fromLatin1(name), busy)->property("enabled").toBool(), name);
    QVERIFY(w.find(QStringLiteral("hideButton"), busy)->property("enabled").toBool());
    auto* report = qobject_cast<QAbstractItemModel*>(w.object("reportModel", busy));
    // After one progress step and one warning, the report holds two rows.
    QCOMPARE(report->rowCount(), 2);

    QVERIFY(w.click(QStringLiteral("showDetailButton"), busy));
    QTRY_VERIFY(w.item(QStringLiteral("detailGroup"), busy)->isVisible());
    maker(w)->makeFinished(true);
    // A successful finish reads "Complete" and enables the three buttons.
    QCOMPARE(busy->property("statusText").toString(), QStringLiteral("Complete"));
    for (const char* name : {"okButton", "copyButton", "saveButton"})
        QVERIFY2(w.find(QString::fromLatin1(name), busy)->property("enabled").toBool(), name);

    // The report is saved as text.
    const QString saved = path(QStringLiteral("report.txt"));
    QVERIFY(qobject_cast<QObject*>(report));
    // save takes a file URL as a string. The warning is written with its markup as plain
    // characters.
    QVERIFY(QMetaObject::invokeMethod(report, "save", Q_ARG(QString, QUrl::fromLocalFile(saved).toString())));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("<i>link</i> lost"));

    QVERIFY(w.click(QStringLiteral("okButton"), busy));
    QTRY_VERIFY(!GuiTest::isOpen(busy));
    // A second run starts with an empty report.
    maker(w)->setRunning(true);
    QVERIFY(GuiTest::isOpen(busy));
    QCOMPARE(report->rowCount(), 0);
    QCOMPARE(busy->property("statusText").toString(), QString());
    maker(w)->makeFinished(false);
    QCOMPARE(report->rowCount(), 1);
    // A failed finish adds one report row and reads "Fail(error:0)".
    QCOMPARE(busy->property("statusText").toString(), QStringLiteral("Fail(error:0)"));
}

void TestGuiPages::busyBarShowsHowTheRunEnded_data()
{
    QTest::addColumn<QString>("run");
    // -1 asks only that the bar stays below 100.
    QTest::addColumn<int>("bar");           // -1: short of its end
    QTest::addColumn<QString>("headline");  // what stands above the bar
    QTest::newRow("run still going") << "going" << 85 << "85%";
    QTest::newRow("run made the book") << "made" << 100 << "100%";
    // A failed finish at 85 leaves the bar at 85 and puts "The book was not made." above it in
    // place of the percentage.
    QTest::newRow("epubcheck found problems") << "refused" << 85 << "The book was not made.";
    QTest::newRow("a real run with a checker that fails") << "checker fails" << -1 << "The book was not made.";
}

// A full bar is a book made: a run that made none says so above a bar left
// where the run stopped.
void TestGuiPages::busyBarShowsHowTheRunEnded()
{
    QFETCH(QString, run);
    QFETCH(int, bar);
    QFETCH(QString, headline);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QObject* busy = w.object("busyDialog");
    if (run == QLatin1String("checker fails")) {
        // A jar that java cannot run: the book is made, its check fails,
        // and an unchecked book never takes the path.
        const QString checker = path(QStringLiteral("not-a-checker.jar"));
        {
            QFile jar(checker);
            QVERIFY(jar.open(QIODevice::WriteOnly));
            QVERIFY(jar.write(TestSupport::standInJar()) > 0);
        }
        QObject* settings = w.object("settingDialog");
        settings->setProperty("epubCheckerPath", checker);
        QCOMPARE(maker(w)->epubCheckerPath(), checker);
        newBook(w, {QStringLiteral("chapter.txt")});
        maker(w)->setTitle(QStringLiteral("Checked"));
        maker(w)->setCreator1(QStringLiteral("Author"));
        maker(w)->setPublisher(QStringLiteral("Press"));
        const QString book = path(QStringLiteral("checked.epub"));
        w.item(QStringLiteral("pathTextField"))->setProperty("text", book);
        // The book can be made once its fields and path are set.
        QTRY_VERIFY(maker(w)->canMaking());
        QSignalSpy finished(maker(w), &EpubMaker::finished);
        w.call("make");
        QVERIFY(GuiTest::isOpen(busy));
        // A real run is waited for, up to 60 seconds.
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toBool(), false);
        // The run fails and its progress stays below 100.
        QVERIFY(maker(w)->progress() < 100);
        settings->setProperty("epubCheckerPath", QString());
        // The unchecked book is not at the chosen path.
        QVERIFY(!QFile::exists(book));
    } else {
        maker(w)->setRunning(true);
        QVERIFY(GuiTest::isOpen(busy));
        maker(w)->makeProgressChanged(85, QStringLiteral("Checking file format..."));
        if (run == QLatin1String("refused")) {
            maker(w)->makeReportMessageOccured(Document::ReportLevel::Error, QStringLiteral("ERROR(RSC-005)"));
            maker(w)->makeFinished(false);
        } else if (run == QLatin1String("made")) {
            maker(w)->makeFinished(true);
        }
    }
    const int value = w.find(QStringLiteral("progressBar"), busy)->property("value").toInt();
    if (bar < 0)
        QVERIFY(value < 100);
    else
        QCOMPARE(value, bar);
    QCOMPARE(w.find(QStringLiteral("progressText"), busy)->property("text").toString(), headline);
    // The going run is finished so the dialog can close.
    if (run == QLatin1String("going"))
        maker(w)->makeFinished(true);
    w.call(busy, "close");
}

void TestGuiPages::savedReportLeavesOkToTheFirstClick_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("said");
    QTest::newRow("report saved") << "save" << "The details were saved.";
    QTest::newRow("report not saved: its folder is gone") << "save failing" << "The details could not be saved.";
    QTest::newRow("report copied") << "copy" << "Copied to clipboard";
}

// What became of "Save" or "Copy" is said in the dialog, and nothing over it
// takes the click meant for "OK".
void TestGuiPages::savedReportLeavesOkToTheFirstClick()
{
    QFETCH(QString, action);
    QFETCH(QString, said);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(QTest::qWaitForWindowExposed(w.window()));
    QObject* busy = w.object("busyDialog");
    // A finished run with one report line, its details shown.
    maker(w)->setRunning(true);
    maker(w)->makeReportMessageOccured(Document::ReportLevel::Normal, QStringLiteral("a line of the report"));
    maker(w)->makeFinished(true);
    QVERIFY(w.click(QStringLiteral("showDetailButton"), busy));
    QTRY_VERIFY(w.item(QStringLiteral("detailGroup"), busy)->isVisible());

    // "reports-" plus the action's first four letters: both save rows share "reports-save", and
    // copy uses "reports-copy".
    const QString folder = path(QStringLiteral("reports-") + action.left(4));
    QVERIFY(QDir().mkpath(folder));
    if (action == QLatin1String("copy")) {
        QVERIFY(w.click(QStringLiteral("copyButton"), busy));
    } else {
        QVERIFY(w.click(QStringLiteral("saveButton"), busy));
        QFileDialog* chooser = nullptr;
        QTRY_VERIFY((chooser = GuiTest::visibleFileDialog()) != nullptr);
        chooser->setDirectory(folder);
        chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("report.txt"));
        // The folder goes while the dialog is open: the report cannot be written.
        if (action == QLatin1String("save failing"))
            QVERIFY(QDir(folder).removeRecursively());
        QMetaObject::invokeMethod(chooser, "accept");
        QTRY_VERIFY(!chooser->isVisible());
    }
    // The outcome appears in the dialog's own text. No message dialog opens over it.
    QTRY_COMPARE(busy->property("reportActionText").toString(), said);
    QVERIFY(!GuiTest::isOpen(w.object("messageView")));
    if (action == QLatin1String("save"))
        QVERIFY(QFile::exists(folder + QStringLiteral("/report.txt")));

    // OK closes the dialog on the first click.
    QVERIFY(w.click(QStringLiteral("okButton"), busy));
    QTRY_VERIFY(!GuiTest::isOpen(busy));
}

// "Show details" shows the last lines of a long report, and keeps them in
// view while the list changes its height, until the person scrolls.
void TestGuiPages::reportListKeepsToTheEnd()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(QTest::qWaitForWindowExposed(w.window()));
    QObject* busy = w.object("busyDialog");
    maker(w)->setRunning(true);
    QVERIFY(GuiTest::isOpen(busy));
    // Lines of different words: lines that differ only in numbers are one
    // kind, which the list keeps as one row and a count.
    for (int i = 0; i < 300; i++) {
        // Two letters from the index: i % 26 and i / 26. i = 27 gives "bb" and i = 53 gives "bc",
        // so all 300 lines differ in words.
        const QString word = QString(QChar(u'a' + i % 26)) + QChar(u'a' + i / 26);
        maker(w)->makeReportMessageOccured(Document::ReportLevel::Normal, QStringLiteral("line ") + word);
    }
    maker(w)->makeFinished(true);

    QVERIFY(w.click(QStringLiteral("showDetailButton"), busy));
    QQuickItem* list = w.item(QStringLiteral("reportList"), busy);
    // Once details show, the list has height and is scrolled to its end, not its top.
    QTRY_VERIFY(list->height() > 50);
    QTRY_VERIFY(list->property("atYEnd").toBool());
    QVERIFY(list->property("contentY").toReal() > 0);

    // A smaller window gives the list less height: the end stays in view.
    w.window()->resize(800, 600);
    QTRY_COMPARE(w.window()->height(), 600);
    const qreal tall = list->height();
    // A minimum of 400 lets the window shrink to 420, which shortens the list.
    w.window()->setMinimumHeight(400);
    w.window()->resize(800, 420);
    QTRY_VERIFY(list->height() < tall);
    // The list keeps its end in view at the smaller height.
    QTRY_VERIFY(list->property("atYEnd").toBool());
    // The window's minimum height and size are set back to 600.
    w.window()->setMinimumHeight(600);
    w.window()->resize(800, 600);
}

void TestGuiPages::controlsKeepTheirPlaces_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("make button while the error text comes and goes") << "make";
    QTest::newRow("edit buttons while the selected row's type changes") << "edit";
    QTest::newRow("insert buttons show their whole text") << "insert text";
    QTest::newRow("book page beside the mascot, scrolled when taller") << "book page";
}

// At the smallest window nothing moves under the pointer, is cut, or lies
// over another thing.
void TestGuiPages::controlsKeepTheirPlaces()
{
    QFETCH(QString, what);
    // The tovalinde setting is stored before load, so the book page shows the mascot.
    if (what == QLatin1String("book page"))
        QSettings().setValue(QStringLiteral("tovalinde"), true);
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(QTest::qWaitForWindowExposed(w.window()));
    w.window()->resize(800, 600);
    QTRY_COMPARE(w.window()->height(), 600);
    // Inserting a TOC at 0 gives four rows: TOC, picture, PDF and text. Each kind shows a
    // different panel.
    newBook(w, {QStringLiteral("tall.png"), QStringLiteral("pages.pdf"), QStringLiteral("chapter.txt")});
    list(w)->insertToc(0);
    setPrePaginated(w, true);
    auto sceneY = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); };
    // Positioners and layouts place their children when the next frame is made.
    auto settle = [&w] { return GuiTest::nextFrame(w.window()); };

    if (what == QLatin1String("make")) {
        maker(w)->setTitle(QStringLiteral("Title"));
        maker(w)->setCreator1(QStringLiteral("Author"));
        maker(w)->setPublisher(QStringLiteral("Press"));
        w.showTab(3);
        QQuickItem* make = w.item(QStringLiteral("makeButton"));
        w.item(QStringLiteral("pathTextField"))->setProperty("text", path(QStringLiteral("book.epub")));
        // A valid path hides the error; a path in a missing folder shows it. The Make button's y
        // must not change.
        QTRY_VERIFY(!w.item(QStringLiteral("errorMessageLabel"))->isVisible());
        QVERIFY(settle());
        const qreal place = sceneY(make);
        w.item(QStringLiteral("pathTextField"))->setProperty("text", path(QStringLiteral("missing/book.epub")));
        QTRY_VERIFY(w.item(QStringLiteral("errorMessageLabel"))->isVisible());
        QVERIFY(settle());
        QCOMPARE(sceneY(make), place);
    } else if (what == QLatin1String("edit")) {
        w.showTab(1);
        QQuickItem* toc = w.item(QStringLiteral("insertTocButton"));
        QQuickItem* blank = w.item(QStringLiteral("insertBlankButton"));
        QQuickItem* preview = w.item(QStringLiteral("openTypesettingButton"));
        QList<qreal> places;
        // Each of the four rows is selected in turn. The three buttons' y must match the first
        // row's.
        for (int row : {0, 1, 2, 3}) {
            list(w)->select(row, DocumentListModel::NormalSelect);
            QVERIFY(settle());
            const QList<qreal> now{sceneY(toc), sceneY(blank), sceneY(preview)};
            if (places.isEmpty())
                places = now;
            QCOMPARE(now, places);
        }
    } else if (what == QLatin1String("insert text")) {
        w.showTab(1);
        for (const char* name : {"insertTocButton", "insertBlankButton"}) {
            QQuickItem* button = w.item(QString::fromLatin1(name));
            auto* text = qvariant_cast<QQuickItem*>(button->property("contentItem"));
            // The button's content item must have a truncated property, and so be a text, before
            // it can be checked.
            QVERIFY2(text && text->property("truncated").isValid(), name);
            QVERIFY2(!text->property("truncated").toBool(), name);
            // Half a pixel is allowed for rounding.
            QVERIFY2(text->property("contentWidth").toReal() <= text->width() + 0.5, name);
            QVERIFY2(text->property("contentHeight").toReal() <= text->height() + 0.5, name);
        }
    } else {
        w.showTab(2);
        QQuickItem* mascot = w.item(QStringLiteral("tovalindeSpec"));
        QTRY_VERIFY(mascot->isVisible());
        const QRectF mascotRect = mascot->mapRectToScene(QRectF(0, 0, mascot->width(), mascot->height()));
        QQuickItem* spec = w.item(QStringLiteral("bookSpecView"));
        QQuickItem* info = w.item(QStringLiteral("bookInfoView"));
        for (QQuickItem* view : {spec, info}) {
            const QRectF rect = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
            // Neither view may overlap the mascot.
            QVERIFY2(!rect.intersects(mascotRect), qPrintable(view->objectName()));
        }
        // Taller than the page: the bar is there to say so.
        QObject* scroll = w.find(QStringLiteral("bookScroll"));
        const qreal content = scroll->property("contentHeight").toReal();
        const qreal room = scroll->property("availableHeight").toReal();
        QQuickItem* bar = w.item(QStringLiteral("bookScrollBar"));
        QVERIFY(bar);
        // The scroll bar shows only when the content is taller than the room.
        QCOMPARE(bar->isVisible(), content > room);
        QVERIFY(spec->height() <= content + 0.5);
        // The tovalinde setting stored for this row is removed.
        QSettings().remove(QStringLiteral("tovalinde"));
    }
}

void TestGuiPages::settingsDialog()
{
    // Stored before load: a style and a path to a tool, plus an empty tools folder.
    QSettings().setValue(QStringLiteral("style"), QStringLiteral("material_dark"));
    QSettings().setValue(QStringLiteral("kindleGenPath"), path(QStringLiteral("elsewhere/kindlegen")));
    QDir(tmp.path()).mkpath(QStringLiteral("tools"));
    QSettings().sync();
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QObject* dialog = w.object("settingDialog");
    w.call(dialog, "open");
    QTRY_VERIFY(GuiTest::isOpen(dialog));
    // The stored "material_dark" style shows as index 0. OK later stores it as "default".
    QCOMPARE(w.find(QStringLiteral("styleComboBox"), dialog)->property("currentIndex").toInt(), 0);
    QCOMPARE(w.find(QStringLiteral("styleNote"), dialog)->property("visible").toBool(), false);
    QCOMPARE(w.find(QStringLiteral("kindleGenPathTextField"), dialog)->property("text").toString(),
             path(QStringLiteral("elsewhere/kindlegen")));

    // The 7-Zip dialog starts in the folder of the 7-Zip path, whatever KindleGen's is.
    w.find(QStringLiteral("sevenZipPathTextField"), dialog)->setProperty("text", path(QStringLiteral("tools/7z")));
    w.find(QStringLiteral("epubCheckPathTextField"), dialog)->setProperty("text", path(QStringLiteral("tools/epubcheck.jar")));
    w.find(QStringLiteral("tovalindeCheckBox"), dialog)->setProperty("checked", true);
    QVERIFY(w.click(QStringLiteral("sevenZipPathButton"), dialog));
    QObject* tool = w.object("toolDialog", dialog);
    QVERIFY(tool);
    // The 7z chooser opens in the tools folder, not in the folder of the other tool's path.
    QCOMPARE(tool->property("folder").toUrl(), QUrl::fromLocalFile(path(QStringLiteral("tools"))));
    QCOMPARE(tool->property("title").toString(), QStringLiteral("Select 7z"));
    QMetaObject::invokeMethod(tool, "close");

    w.call(dialog, "accept");
    QTRY_VERIFY(!GuiTest::isOpen(dialog));
    // The store is written a moment after the change.
    QTRY_COMPARE(QSettings().value(QStringLiteral("style")).toString(), QStringLiteral("default"));
    QTRY_COMPARE(QSettings().value(QStringLiteral("sevenZipPath")).toString(), path(QStringLiteral("tools/7z")));
    // The tool paths reach the job at once, the mascot too.
    QCOMPARE(maker(w)->epubCheckerPath(), path(QStringLiteral("tools/epubcheck.jar")));
    QCOMPARE(maker(w)->kindleGenPath(), path(QStringLiteral("elsewhere/kindlegen")));
    QVERIFY(w.item(QStringLiteral("tovalindeWelcome"))->isVisible());
    QVERIFY(w.find(QStringLiteral("kindleGenCheckBox"))->property("visible").toBool());

    // Cancel stores nothing.
    w.call(dialog, "open");
    w.find(QStringLiteral("styleComboBox"), dialog)->setProperty("currentIndex", 1);
    w.call(dialog, "reject");
    // What the settings object holds is what it stores, a moment later.
    QCOMPARE(w.find(QStringLiteral("toolSettings"), dialog)->property("style").toString(), QStringLiteral("default"));
}

void TestGuiPages::sevenZipFoundAtStart()
{
    // A 7z first on the search path, as a package puts it there.
    TestSupport::FakePrograms bin;
    QVERIFY(bin.addScript(QStringLiteral("7z"), QByteArray()));
    bin.putOnPath();
    // One in /usr/local/bin comes before the search path.
    const QString local = QStringLiteral("/usr/local/bin/7z");
    const QString expected = QFileInfo::exists(local) ? local : bin.path(QStringLiteral("7z"));

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // At start the program's path is found and stored without the settings being opened.
    QTRY_COMPARE(QSettings().value(QStringLiteral("sevenZipPath")).toString(), expected);
    QCOMPARE(maker(w)->sevenZipPath(), expected);
}

void TestGuiPages::gothicFontDialog()
{
    const QString user = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                                 .filePath(QStringLiteral("gothic_font_user.txt"));
    QDir().mkpath(QFileInfo(user).absolutePath());
    QVERIFY(GuiTest::writeText(user, QStringLiteral("Mine Gothic\n")));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QObject* settings = w.object("settingDialog");
    w.call(settings, "open");
    QVERIFY(w.click(QStringLiteral("gothicFontEditButton"), settings));
    QObject* dialog = w.object("gothicFontDialog", settings);
    QTRY_VERIFY(GuiTest::isOpen(dialog));
    auto* fonts = qobject_cast<QAbstractItemModel*>(w.object("fontModel", dialog));
    QVERIFY(fonts->rowCount() >= 1);
    // Role numbers are looked up by role name, and each row's data is read through them.
    const int readonly = fonts->roleNames().key("readonly");
    const int name = fonts->roleNames().key("name");
    QObject* fontList = w.find(QStringLiteral("fontList"), dialog);
    QObject* remove = w.find(QStringLiteral("removeFontButton"), dialog);
    for (int row = 0; row < fonts->rowCount(); row++) {
        fontList->setProperty("currentIndex", row);
        // Remove is enabled only for names that are not read-only.
        QCOMPARE(remove->property("enabled").toBool(), !fonts->index(row, 0).data(readonly).toBool());
    }
    // The user's own name is the last row.
    QCOMPARE(fonts->index(fonts->rowCount() - 1, 0).data(name).toString(), QStringLiteral("Mine Gothic"));

    // Added, then cancelled: the user's file is as it was.
    QObject* add = w.find(QStringLiteral("addFontButton"), dialog);
    // Add is disabled while the name field is empty.
    QCOMPARE(add->property("enabled").toBool(), false);
    w.typeInto(w.item(QStringLiteral("fontNameTextField"), dialog), QStringLiteral("New Sans"));
    QVERIFY(add->property("enabled").toBool());
    w.click(qobject_cast<QQuickItem*>(add));
    // The added name becomes the last row and the field is emptied.
    QCOMPARE(fonts->index(fonts->rowCount() - 1, 0).data(name).toString(), QStringLiteral("New Sans"));
    QCOMPARE(w.find(QStringLiteral("fontNameTextField"), dialog)->property("text").toString(), QString());
    w.call(dialog, "reject");
    QTRY_VERIFY(!GuiTest::isOpen(dialog));
    QFile file(user);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Cancelling left the user's file as it was.
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("Mine Gothic\n"));
    file.close();

    // Added and confirmed: saved.
    w.call(dialog, "open");
    QTRY_VERIFY(GuiTest::isOpen(dialog));
    fonts->rowCount();
    w.typeInto(w.item(QStringLiteral("fontNameTextField"), dialog), QStringLiteral("New Sans"));
    w.click(qobject_cast<QQuickItem*>(add));
    w.call(dialog, "accept");
    QTRY_VERIFY(!GuiTest::isOpen(dialog));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After OK, the file holds the user's name and the new one, one per line.
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("Mine Gothic\nNew Sans\n"));
}

void TestGuiPages::bookDefaultsDialog()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QObject* settings = w.object("settingDialog");
    w.call(settings, "open");
    QVERIFY(w.click(QStringLiteral("bookDefaultsEditButton"), settings));
    QObject* dialog = w.object("bookDefaultsDialog", settings);
    QTRY_VERIFY(GuiTest::isOpen(dialog));
    // The dialog opens on type 3. Its controls are enabled or disabled to match that type.
    QCOMPARE(dialog->property("bookType").toInt(), 3);
    QObject* spec = w.object("bookSpec", dialog);
    QObject* info = w.object("bookInfo", dialog);
    QObject* details = w.object("detailView", dialog);
    QCOMPARE(w.object("ppdRightRadioButton", spec)->property("enabled").toBool(), false);
    QCOMPARE(w.object("blPrePaginatedRadioButton", spec)->property("enabled").toBool(), false);
    QCOMPARE(w.object("cldVerticalRadioButton", spec)->property("enabled").toBool(), true);
    QCOMPARE(w.object("cldHorizontalRadioButton", spec)->property("enabled").toBool(), false);
    QCOMPARE(w.object("enableUserCssCheckBox", details)->property("enabled").toBool(), false);

    QVERIFY(w.click(QStringLiteral("reflowHorizontal"), dialog));
    // The reflowHorizontal button selects type 2. Vertical and horizontal text flow swap which is
    // enabled.
    QCOMPARE(dialog->property("bookType").toInt(), 2);
    QCOMPARE(w.object("cldVerticalRadioButton", spec)->property("enabled").toBool(), false);
    QCOMPARE(w.object("cldHorizontalRadioButton", spec)->property("enabled").toBool(), true);
    w.call(info, "setLanguageIso639", {QStringLiteral("en")});
    w.typeInto(qobject_cast<QQuickItem*>(w.object("publisherTextField", info)), QStringLiteral("House"));
    QVERIFY(w.click(QStringLiteral("saveDefaultsButton"), dialog));
    QSettings store;
    store.sync();
    // Each type's defaults are stored under BookConvertInfo/ plus the type's name.
    QCOMPARE(store.value(QStringLiteral("BookConvertInfo/reflowHorizontal/language")).toString(), QStringLiteral("en"));

    // Another type, then back: the stored defaults are shown again.
    QVERIFY(w.click(QStringLiteral("fixVertical"), dialog));
    QCOMPARE(w.object("cldAutoRadioButton", spec)->property("enabled").toBool(), false);
    // Another type shows other defaults: at least the language or the publisher differs.
    QVERIFY(w.call(info, "currentLanguageIso639").toString() != QStringLiteral("en")
            || w.object("publisherTextField", info)->property("text").toString() != QStringLiteral("House"));
    QVERIFY(w.click(QStringLiteral("reflowHorizontal"), dialog));
    QCOMPARE(w.call(info, "currentLanguageIso639").toString(), QStringLiteral("en"));
    QCOMPARE(w.object("publisherTextField", info)->property("text").toString(), QStringLiteral("House"));

    // A new book of that type starts from them.
    w.call(dialog, "close");
    w.call(settings, "close");
    w.call("newEbook", {2});
    // A new book of type 2 starts from the defaults stored for it.
    QCOMPARE(maker(w)->language(), QStringLiteral("en"));
    QCOMPARE(maker(w)->publisher(), QStringLiteral("House"));

    // Reset: the built-in defaults of the type, stored.
    w.call(settings, "open");
    QVERIFY(w.click(QStringLiteral("bookDefaultsEditButton"), settings));
    QTRY_VERIFY(GuiTest::isOpen(dialog));
    QVERIFY(w.click(QStringLiteral("reflowHorizontal"), dialog));
    // Reset asks first. Yes clears the shown and the stored publisher.
    QVERIFY(w.click(QStringLiteral("resetDefaultsButton"), dialog));
    QObject* question = w.object("question", dialog);
    QTRY_VERIFY(GuiTest::isOpen(question));
    w.call(question, "accept");
    QCOMPARE(w.object("publisherTextField", info)->property("text").toString(), QString());
    store.sync();
    QCOMPARE(store.value(QStringLiteral("BookConvertInfo/reflowHorizontal/publisher")).toString(), QString());
}

void TestGuiPages::bookDefaultsAskBeforeLosingEdits_data()
{
    QTest::addColumn<QString>("leave");  // how the shown defaults are left
    QTest::addColumn<bool>("edited");    // a change typed and not saved

    QTest::newRow("Escape after an edit") << "escape" << true;
    QTest::newRow("Close after an edit") << "close" << true;
    QTest::newRow("another book type after an edit") << "type" << true;
    QTest::newRow("Escape with nothing edited") << "escape" << false;
    QTest::newRow("another book type with nothing edited") << "type" << false;
    QTest::newRow("Reset, edited or not") << "reset" << false;
}

// Typed defaults are not thrown away, nor stored ones replaced, without a
// question; No keeps everything as it stands; "Save" says it saved.
void TestGuiPages::bookDefaultsAskBeforeLosingEdits()
{
    QFETCH(QString, leave);
    QFETCH(bool, edited);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(GuiTest::activate(w.window()));
    QObject* settings = w.object("settingDialog");
    w.call(settings, "open");
    QVERIFY(w.click(QStringLiteral("bookDefaultsEditButton"), settings));
    QObject* dialog = w.object("bookDefaultsDialog", settings);
    QObject* question = w.object("question", dialog);
    QTRY_VERIFY(GuiTest::isOpen(dialog));
    auto* publisher = qobject_cast<QQuickItem*>(w.object("publisherTextField", w.object("bookInfo", dialog)));
    // The dialog shows reflowVertical, and this is its stored publisher.
    const QString stored = QStringLiteral("BookConvertInfo/reflowVertical/publisher");
    // Shown as stored, every type has nothing unsaved.
    for (int type : {0, 1, 2, 3}) {
        w.call(dialog, "selectType", {type});
        QVERIFY2(!w.call(dialog, "unsaved").toBool(), qPrintable(QString::number(type)));
    }

    w.typeInto(publisher, QStringLiteral("Stored"));
    QVERIFY(w.click(QStringLiteral("saveDefaultsButton"), dialog));
    // Save says it saved, and the value reaches the store.
    QCOMPARE(dialog->property("doneText").toString(), QStringLiteral("The defaults were saved."));
    QTRY_COMPARE(QSettings().value(stored).toString(), QStringLiteral("Stored"));
    if (edited)
        w.typeInto(publisher, QStringLiteral(" edit"));
    const QString shown = publisher->property("text").toString();

    const auto act = [&] {
        if (leave == QLatin1String("escape"))
            QTest::keyClick(w.window(), Qt::Key_Escape);
        else if (leave == QLatin1String("close"))
            QVERIFY(w.click(QStringLiteral("closeDefaultsButton"), dialog));
        else if (leave == QLatin1String("type"))
            QVERIFY(w.click(QStringLiteral("reflowHorizontal"), dialog));
        else
            QVERIFY(w.click(QStringLiteral("resetDefaultsButton"), dialog));
    };
    // Each way of leaving succeeds differently: another type is shown with an empty publisher, the
    // reset empties the publisher, or the dialog closes.
    const auto left = [&] {
        if (leave == QLatin1String("type"))
            return dialog->property("bookType").toInt() == 2 && publisher->property("text").toString().isEmpty();
        if (leave == QLatin1String("reset"))
            return publisher->property("text").toString().isEmpty();
        return !GuiTest::isOpen(dialog);
    };

    act();
    // Reset always asks, because it replaces the stored defaults.
    if (edited || leave == QLatin1String("reset")) {
        QTRY_VERIFY(GuiTest::isOpen(question));
        QCOMPARE(question->property("text").toString(),
                 leave == QLatin1String("reset")
                 ? QStringLiteral("Reset the defaults of this book type to Tavu's own?\nWhat is saved for it now is replaced.")
                 : QStringLiteral("The defaults of this book type have changes that are not saved.\nThrow them away?"));
        // No, here by Escape: the question goes, all else stays as it was.
        QTest::keyClick(w.window(), Qt::Key_Escape);
        QTRY_VERIFY(!GuiTest::isOpen(question));
        QVERIFY(GuiTest::isOpen(dialog));
        QVERIFY(GuiTest::isOpen(settings));
        QCOMPARE(dialog->property("bookType").toInt(), 3);
        QVERIFY(w.find(QStringLiteral("reflowVertical"), dialog)->property("checked").toBool());
        QVERIFY(!w.find(QStringLiteral("reflowHorizontal"), dialog)->property("checked").toBool());
        QCOMPARE(publisher->property("text").toString(), shown);
        QCOMPARE(QSettings().value(stored).toString(), QStringLiteral("Stored"));

        // Leaving again asks again, and Yes lets it through.
        act();
        QTRY_VERIFY(GuiTest::isOpen(question));
        w.call(question, "accept");
    }
    QTRY_VERIFY(left());
    QVERIFY(!GuiTest::isOpen(question));
    QVERIFY(GuiTest::isOpen(settings));
    if (leave == QLatin1String("reset")) {
        QCOMPARE(dialog->property("doneText").toString(), QStringLiteral("The defaults were reset."));
        // Reset says it reset and clears the stored publisher.
        QTRY_COMPARE(QSettings().value(stored).toString(), QString());
    } else {
        // What was thrown away was never stored.
        QCOMPARE(QSettings().value(stored).toString(), QStringLiteral("Stored"));
    }
}

TAVU_GUI_TEST_MAIN(TestGuiPages)
#include "tst_guipages.moc"
