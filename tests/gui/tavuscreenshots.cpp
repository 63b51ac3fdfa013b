// Walks every page, dialog and window of the interface with a small sample
// book and saves a picture of each into a folder, for a person to look at.
// Started by scripts/screenshots.sh under Xvfb; starts the interface exactly
// as the program does (translations by the system locale, stored style).
//
// Usage: tavu-screenshots OUTPUT_FOLDER
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QUrl>
#include <QtDebug>

#include "gui/guistartup.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"
#include "models/pdfpagelistmodel.h"
#include "models/maintenancetool.h"
#include "guitestsupport.h"
#include "testsupport.h"

namespace {

class Tour
{
public:
    Tour(QQmlApplicationEngine& engine, const QString& out)
        : engine(engine), out_dir(out)
    {
    }

    bool start()
    {
        if (engine.rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        return window && QTest::qWaitForWindowExposed(window);
    }

    QObject* object(QObject* from, const char* property) const
    {
        return QQmlProperty::read(from, QString::fromLatin1(property)).value<QObject*>();
    }
    QObject* object(const char* property) const { return object(window, property); }

    QVariant call(QObject* target, const char* function, const QVariantList& args = {}) const
    {
        QVariant result;
        QGenericArgument a[5];
        for (int i = 0; i < args.size() && i < 5; i++)
            a[i] = Q_ARG(QVariant, args.at(i));
        if (!QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result), a[0], a[1], a[2], a[3], a[4]))
            QMetaObject::invokeMethod(target, function, a[0], a[1], a[2], a[3], a[4]);
        return result;
    }

    // A QML object by its objectName under `from`, through object and visual children.
    QObject* find(QObject* from, const QString& name) const
    {
        return GuiTest::findObject(from, name);
    }

    void click(QQuickItem* item) const
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    void set(QObject* target, const char* property, const QVariant& value) const
    {
        QQmlProperty::write(target, QString::fromLatin1(property), value);
    }

    // Waits until four pictures in a row, taken some frames apart, are alike:
    // the animations have ended and the window manager has drawn its frames.
    template <typename Grab>
    QImage settled(Grab grab) const
    {
        QImage last = grab();
        QImage image;
        int alike = 0;
        const bool still = QTest::qWaitFor([&] {
            image = grab();
            alike = image == last ? alike + 1 : 0;
            last = image;
            return alike >= 3;
        }, 5000);
        if (!still)
            qWarning("the picture did not settle; taken as it stands");
        return image;
    }

    void shot(const QString& name, QQuickWindow* from = nullptr)
    {
        QQuickWindow* w = from ? from : window;
        // A window not yet on the screen cannot be grabbed.
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("a window did not come on the screen");
        const QImage image = settled([w] { return w->grabWindow(); });
        const QString path = QStringLiteral("%1/%2.png").arg(out_dir, name);
        if (image.isNull() || !image.save(path))
            qWarning().noquote() << "cannot save" << path;
        else
            qInfo().noquote() << path;
    }

    // The whole screen, window frames and title bars included: whether each
    // window is whole on it.
    void screen(const QString& name)
    {
        const QImage image = settled([] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); });
        const QString path = QStringLiteral("%1/%2.png").arg(out_dir, name);
        if (image.isNull() || !image.save(path))
            qWarning().noquote() << "cannot save" << path;
        else
            qInfo().noquote() << path;
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWindow* to = nullptr)
    {
        QTest::keyClick(to ? to : window, Qt::Key(key), modifiers);
    }

    // Makes the main window take the keys.
    void activate() const
    {
        if (!GuiTest::activate(window))
            qWarning("a window was not activated");
    }

    // Presses Tab until the control named `name` has the keys; each Tab is
    // done with before the next, as a person's are (a control of a page not
    // shown is passed over once the key is handled).
    void tabTo(const QString& name)
    {
        for (int i = 0; i < 80; i++) {
            if (window->activeFocusItem() && window->activeFocusItem()->objectName() == name)
                return;
            key(Qt::Key_Tab);
            GuiTest::drainEvents();
        }
        qWarning().noquote() << "Tab did not reach" << name;
    }

    // Waits for Qt's own file dialog and returns it, or null.
    static QFileDialog* fileDialog()
    {
        QFileDialog* chooser = nullptr;
        if (!QTest::qWaitFor([&chooser] { return (chooser = GuiTest::visibleFileDialog()) != nullptr; }, 5000))
            qWarning("a file dialog did not open");
        return chooser;
    }

    // The screen with Qt's own file dialog that has just been asked for; the
    // dialog is then cancelled.
    void screenFileDialog(const QString& name)
    {
        if (QFileDialog* chooser = fileDialog()) {
            screen(name);
            QMetaObject::invokeMethod(chooser, "reject");
        }
    }

    // Types into Qt's own file dialog, key by key.
    static void typeInto(QFileDialog* chooser, const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(chooser->windowHandle(), c.toLatin1());
    }

    // Waits until the name completion of a file dialog stands open, or is gone.
    static void waitCompletion(QFileDialog* chooser, bool shown)
    {
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!QTest::qWaitFor([name, shown] {
                return name && name->completer() && name->completer()->popup()->isVisible() == shown;
            }, 5000))
            qWarning(shown ? "the name completion did not open" : "the name completion did not close");
    }

    // Shows the page of the tab `index` and waits until it has slid into its place.
    void turnTo(int index) const
    {
        set(object("tabBar"), "currentIndex", index);
        auto* page = qobject_cast<QQuickItem*>(object(QStringLiteral("page%1").arg(index).toLatin1().constData()));
        if (!page || !QTest::qWaitFor([page] { return qFuzzyIsNull(page->mapToScene(QPointF(0, 0)).x()); }, 5000))
            qWarning("a page did not slide into its place");
    }

    // Opens a popup and waits until it stands open (its enter transition done).
    void open(QObject* popup) const
    {
        call(popup, "open");
        waitOpened(popup);
    }

    void waitOpened(QObject* popup) const
    {
        if (!QTest::qWaitFor([popup] { return QQmlProperty::read(popup, QStringLiteral("opened")).toBool(); }, 5000))
            qWarning("a popup did not open");
    }

    // Closes a popup and waits until it has gone from the window.
    void close(QObject* popup) const
    {
        call(popup, "close");
        if (!QTest::qWaitFor([popup] { return !QQmlProperty::read(popup, QStringLiteral("visible")).toBool(); }, 5000))
            qWarning("a popup did not close");
    }

    void popup(QObject* dialog, const QString& name)
    {
        open(dialog);
        shot(name);
        close(dialog);
    }

    QQmlApplicationEngine& engine;
    QString out_dir;
    QQuickWindow* window = nullptr;
};

void writePicture(const QString& path, const QSize& size, const QColor& colour, const QString& text)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(size.height() / 8);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    image.save(path);
}

void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << text;
    }
}

}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    const QString launch_style = GuiStartup::takeLaunchStyle(argc, argv);
    QApplication app(argc, argv);
    if (argc < 2) {
        qCritical("usage: tavu-screenshots OUTPUT_FOLDER");
        return 2;
    }
    const QString out_dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out_dir);

    GuiStartup::installWindowRules(app);
    GuiStartup::initResources();
    GuiStartup::setApplicationNames();
    const auto translators = GuiStartup::installTranslators(app, QLocale::system().name());
    // The mascot is shown, so that its pictures are looked at too.
    QSettings().setValue(QStringLiteral("tovalinde"), true);
    GuiStartup::applyStyle(launch_style);
    GuiStartup::registerTypes();

    // A small sample book.
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    writePicture(dir + QStringLiteral("/cover.png"), QSize(600, 900), QColor(0x1e, 0x6f, 0xd9), QStringLiteral("Cover"));
    writePicture(dir + QStringLiteral("/picture.png"), QSize(900, 600), QColor(0x43, 0xa0, 0x47), QStringLiteral("Picture"));
    writeText(dir + QStringLiteral("/chapter1.txt"), QStringLiteral("第一章\n\n吾輩は猫である。名前はまだ無い。\n"));
    writeText(dir + QStringLiteral("/chapter2.md"), QStringLiteral("# 第二章\n\nどこで生れたかとんと見当がつかぬ。\n"));
    TestSupport::writePdf(dir + QStringLiteral("/pages.pdf"), {QSizeF(300, 420), QSizeF(300, 420), QSizeF(300, 420)},
                          QColor(0xfb, 0x8c, 0x00));

    QQmlApplicationEngine engine;
    GuiStartup::setUpEngine(engine);
    engine.load(QUrl(QString::fromLatin1(GuiStartup::rootQml())));
    Tour tour(engine, out_dir);
    if (!tour.start())
        return 1;
    QObject* root = tour.window;
    QObject* page1 = tour.object("page1");
    QObject* page2 = tour.object("page2");
    QObject* page3 = tour.object("page3");
    auto* list = qobject_cast<DocumentListModel*>(tour.object("documentListModel"));
    auto* maker = qobject_cast<EpubMaker*>(tour.object("maker"));
    if (!list || !maker)
        return 1;

    tour.shot(QStringLiteral("01-start-page-empty"));
    tour.screen(QStringLiteral("00-screen-main-window"));

    // The sample book, made and saved as a user would.
    tour.call(root, "newEbook", {3});
    QVariantList files;
    for (const char* name : {"cover.png", "chapter1.txt", "chapter2.md", "picture.png", "pages.pdf"})
        files << QUrl::fromLocalFile(dir + QLatin1Char('/') + QString::fromLatin1(name));
    list->appendMultiple(files);
    list->insertToc(1);
    list->update(0, DocumentListModel::IsCoverRole, true);
    list->update(2, DocumentListModel::HeadingLevelRole, 1);
    list->update(2, DocumentListModel::HeadingTextRole, QStringLiteral("First chapter"));
    list->update(3, DocumentListModel::HeadingLevelRole, 1);
    list->update(3, DocumentListModel::HeadingTextRole, QStringLiteral("Second chapter"));
    QObject* info = tour.object(page2, "bookInfo");
    tour.set(tour.object(info, "titleTextField"), "text", QStringLiteral("吾輩は猫である"));
    tour.set(tour.object(info, "titleKanaTextField"), "text", QStringLiteral("わがはいはねこである"));
    tour.set(tour.object(info, "creator1TextField"), "text", QStringLiteral("夏目漱石"));
    tour.set(tour.object(info, "publisherTextField"), "text", QStringLiteral("Tavu Books"));
    tour.set(tour.object(page3, "pathTextField"), "text", dir + QStringLiteral("/sample.epub"));
    // Saved twice, so that the recent list holds two projects, the newest on top.
    tour.call(root, "saveEbook", {dir + QStringLiteral("/sample-first.tavu")});
    tour.call(root, "saveEbook", {dir + QStringLiteral("/sample.tavu")});

    tour.turnTo(0);
    tour.shot(QStringLiteral("02-start-page-recent"));
    // Tab goes round the start page to the recent projects, framed, from the
    // top one down.
    tour.activate();
    tour.tabTo(QStringLiteral("recentItem0"));
    tour.shot(QStringLiteral("02b-start-page-recent-reached-by-tab"));
    tour.key(Qt::Key_Tab);
    tour.shot(QStringLiteral("02c-start-page-second-recent-by-tab"));
    // The drawer button, reached by Tab, is framed too.
    tour.tabTo(QStringLiteral("drawerButton"));
    tour.shot(QStringLiteral("02d-drawer-button-reached-by-tab"));
    tour.call(tour.object("menuDrawer"), "open");
    tour.shot(QStringLiteral("03-menu-drawer"));
    tour.call(tour.object("menuDrawer"), "close");

    tour.turnTo(1);
    list->select(1, DocumentListModel::SelectMethodType(0));
    tour.shot(QStringLiteral("04-contents-toc-selected"));
    list->select(3, DocumentListModel::SelectMethodType(0));
    tour.shot(QStringLiteral("05-contents-markdown-selected"));
    list->select(4, DocumentListModel::SelectMethodType(0));
    tour.shot(QStringLiteral("06-contents-picture-selected"));
    list->select(2, DocumentListModel::SelectMethodType(2));
    tour.shot(QStringLiteral("07-contents-two-selected"));
    // A click on a row, then Down and Down: the current row moves by keys.
    if (auto* row = qobject_cast<QQuickItem*>(tour.find(page1, QStringLiteral("documentRow1")))) {
        QTest::mouseClick(tour.window, Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(150, 20)).toPoint());
        tour.key(Qt::Key_Down);
        tour.key(Qt::Key_Down);
    }
    tour.shot(QStringLiteral("07b-contents-moved-by-keys"));
    // Tab reaches the list (its current row framed) and then the current
    // row's buttons; Space on Up moves the row, Space on the trash button
    // removes it, and the list keeps the keys.
    list->select(2, DocumentListModel::SelectMethodType(0));
    tour.activate();
    tour.tabTo(QStringLiteral("drawerButton"));
    tour.tabTo(QStringLiteral("documentListView"));
    tour.shot(QStringLiteral("07c-contents-list-reached-by-tab"));
    tour.key(Qt::Key_Down);
    tour.shot(QStringLiteral("07d-contents-next-row-by-down"));
    tour.key(Qt::Key_Tab);
    tour.shot(QStringLiteral("07e-contents-row-up-button-by-tab"));
    tour.key(Qt::Key_Space);
    tour.shot(QStringLiteral("07f-contents-row-moved-up-by-space"));
    // Down puts it back where it was.
    tour.key(Qt::Key_Tab);
    tour.key(Qt::Key_Space);
    // A blank page put in, then removed by keys.
    list->insertBlank(list->currentSelectIndex());
    for (int row = 0; row < list->count(); row++) {
        if (list->item(row, DocumentListModel::ContentTypeRole).toInt() == int(Document::ContentType::Blank))
            list->select(row, DocumentListModel::SelectMethodType(0));
    }
    tour.tabTo(QStringLiteral("removeButton"));
    tour.shot(QStringLiteral("07g-contents-row-remove-button-by-tab"));
    tour.key(Qt::Key_Space);
    tour.shot(QStringLiteral("07h-contents-row-removed-by-space"));
    list->select(0, DocumentListModel::SelectMethodType(0));
    tour.call(page1, "openMenu", {0, QVariant::fromValue(tour.object(page1, "listView")), 200, 60});
    tour.waitOpened(tour.object(page1, "contextMenu"));
    tour.shot(QStringLiteral("08-contents-menu"));
    tour.call(tour.object(page1, "contextMenu"), "close");
    tour.popup(tour.object(page1, "sortCautionDialog"), QStringLiteral("09-sort-dialog"));

    tour.turnTo(2);
    tour.shot(QStringLiteral("10-book-page-reflowable"));
    QObject* spec = tour.object(page2, "bookSpec");
    tour.set(tour.object(spec, "blPrePaginatedRadioButton"), "checked", true);
    tour.shot(QStringLiteral("11-book-page-prepaginated"));

    tour.turnTo(1);
    list->select(5, DocumentListModel::SelectMethodType(0));
    tour.shot(QStringLiteral("12-contents-pdf-prepaginated"));
    list->select(4, DocumentListModel::SelectMethodType(0));
    tour.shot(QStringLiteral("12b-contents-picture-prepaginated"));
    list->select(0, DocumentListModel::SelectMethodType(0));
    tour.shot(QStringLiteral("12c-contents-cover-prepaginated"));
    list->select(5, DocumentListModel::SelectMethodType(0));
    tour.call(root, "openTypesetting");
    auto* spreads = qobject_cast<QQuickWindow*>(tour.object("typesettingWindow"));
    if (!spreads || !QTest::qWaitForWindowExposed(spreads))
        qWarning("the spread preview did not open");
    tour.shot(QStringLiteral("13-spread-preview"), spreads);
    tour.screen(QStringLiteral("13b-screen-spread-preview"));
    // Escape closes it.
    if (!GuiTest::activate(spreads))
        qWarning("a window was not activated");
    tour.key(Qt::Key_Escape, Qt::NoModifier, spreads);
    tour.screen(QStringLiteral("13c-screen-spread-preview-closed-by-escape"));
    // The cover on a later row: the preview draws it first, as the book opens on it.
    list->update(4, DocumentListModel::IsCoverRole, true);
    tour.call(root, "openTypesetting");
    tour.shot(QStringLiteral("13d-spread-preview-cover-on-a-later-row"), spreads);
    tour.call(spreads, "close");
    list->update(0, DocumentListModel::IsCoverRole, true);

    list->select(4, DocumentListModel::SelectMethodType(0));
    tour.call(root, "openImageMap", {QUrl::fromLocalFile(dir + QStringLiteral("/picture.png")).toString(), 4,
                                     QStringLiteral("[{\"linkPath\":\"%1/chapter2.md\",\"x\":100,\"y\":80,\"w\":300,\"h\":200}]").arg(dir),
                                     list->getFileListWithHeadingsSet()});
    auto* imageMap = qobject_cast<QQuickWindow*>(tour.object("imageMapWindow"));
    tour.shot(QStringLiteral("14-image-map-editor"), imageMap);
    tour.screen(QStringLiteral("14c-screen-image-map-editor"));
    // An area added, then Escape: asked before it goes, No the default; Yes closes.
    if (auto* add = qobject_cast<QQuickItem*>(tour.find(imageMap, QStringLiteral("addAreaButton"))))
        tour.click(add);
    if (!GuiTest::activate(imageMap))
        qWarning("a window was not activated");
    tour.key(Qt::Key_Escape, Qt::NoModifier, imageMap);
    QObject* areasQuestion = tour.object(imageMap, "question");
    tour.waitOpened(areasQuestion);
    tour.shot(QStringLiteral("14d-image-map-escape-asks"), imageMap);
    tour.call(areasQuestion, "accept");
    if (!QTest::qWaitFor([&] { return !imageMap->isVisible(); }, 5000))
        qWarning("the image-map editor did not close");
    // A reflowable book with no heading to link to: the editor says why.
    tour.set(tour.object(spec, "blReflowableRadioButton"), "checked", true);
    tour.call(root, "openImageMap", {QUrl::fromLocalFile(dir + QStringLiteral("/picture.png")).toString(), 4,
                                     QStringLiteral("[{\"linkPath\":\"\",\"x\":100,\"y\":80,\"w\":300,\"h\":200}]"),
                                     QStringLiteral("[]")});
    tour.shot(QStringLiteral("14b-image-map-editor-nothing-to-link"), imageMap);
    tour.call(imageMap, "close");
    tour.set(tour.object(spec, "blPrePaginatedRadioButton"), "checked", true);

    list->select(5, DocumentListModel::SelectMethodType(0));
    tour.call(root, "openPageNumber");
    auto* pageNumbers = qobject_cast<QQuickWindow*>(tour.object("pageNumberWindow"));
    auto* pageModel = qobject_cast<PdfPageListModel*>(tour.object(pageNumbers, "pageModel"));
    if (pageModel) {
        if (!QTest::qWaitFor([&] { return !pageModel->running() && pageModel->rowCount() > 0; }, 60000))
            qWarning("the PDF pages were not rendered");
        pageModel->update(1, PdfPageListModel::NumberRole, QStringLiteral("ii"));
    }
    tour.shot(QStringLiteral("15-page-number-editor"), pageNumbers);
    tour.screen(QStringLiteral("15b-screen-page-number-editor"));
    tour.call(tour.object(pageNumbers, "labelDialog"), "edit", {0});
    tour.shot(QStringLiteral("16-page-label-dialog"), pageNumbers);
    // "xiv" and Enter: Update is pressed, the first page has its label.
    if (!GuiTest::activate(pageNumbers))
        qWarning("a window was not activated");
    GuiTest::typeText(pageNumbers, QStringLiteral("xiv"));
    tour.key(Qt::Key_Return, Qt::NoModifier, pageNumbers);
    // Gone, its closing over (Escape would close it again, not the window).
    QObject* labelDialog = tour.object(pageNumbers, "labelDialog");
    if (!QTest::qWaitFor([&] { return !QQmlProperty::read(labelDialog, QStringLiteral("visible")).toBool(); }, 5000))
        qWarning("a popup did not close");
    tour.shot(QStringLiteral("16b-page-label-set-by-enter"), pageNumbers);
    // Escape with labels given: asked first, No the default; Enter keeps them.
    tour.key(Qt::Key_Escape, Qt::NoModifier, pageNumbers);
    QObject* labelsQuestion = tour.object(pageNumbers, "question");
    tour.waitOpened(labelsQuestion);
    tour.shot(QStringLiteral("16c-page-labels-question"), pageNumbers);
    tour.key(Qt::Key_Return, Qt::NoModifier, pageNumbers);
    if (!QTest::qWaitFor([&] { return !QQmlProperty::read(labelsQuestion, QStringLiteral("visible")).toBool(); }, 5000))
        qWarning("a popup did not close");
    tour.shot(QStringLiteral("16d-page-labels-kept-by-enter"), pageNumbers);
    // Cancel asks as Escape does; Yes throws the labels away.
    if (auto* cancel = qobject_cast<QQuickItem*>(tour.find(pageNumbers, QStringLiteral("pageNumberCancelButton"))))
        tour.click(cancel);
    tour.waitOpened(labelsQuestion);
    tour.shot(QStringLiteral("16e-page-labels-cancel-asks"), pageNumbers);
    tour.call(labelsQuestion, "accept");
    if (!QTest::qWaitFor([&] { return !pageNumbers->isVisible(); }, 5000))
        qWarning("the page-number editor did not close");

    tour.turnTo(3);
    // The error text shown, then gone: the Make button keeps its place.
    tour.set(tour.object(page3, "pathTextField"), "text", dir + QStringLiteral("/missing/sample.epub"));
    tour.shot(QStringLiteral("17a-make-page-folder-missing"));
    tour.set(tour.object(page3, "pathTextField"), "text", dir + QStringLiteral("/sample.epub"));
    tour.shot(QStringLiteral("17-make-page"));
    // White space alone is no title, and a file at the path that is not a
    // book is not written over: both said before a run.
    tour.set(tour.object(info, "titleTextField"), "text", QString(QChar(0x3000)) + QStringLiteral("  "));
    tour.shot(QStringLiteral("17e-make-page-blank-title"));
    tour.set(tour.object(info, "titleTextField"), "text", QStringLiteral("吾輩は猫である"));
    writeText(dir + QStringLiteral("/saved-page.epub"),
              QStringLiteral("<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head></html>\n"));
    tour.set(tour.object(page3, "pathTextField"), "text", dir + QStringLiteral("/saved-page.epub"));
    tour.shot(QStringLiteral("17f-make-page-path-holds-another-file"));
    tour.set(tour.object(page3, "pathTextField"), "text", dir + QStringLiteral("/sample.epub"));
    // A path typed without ".epub": Enter gives it the suffix.
    if (auto* field = qobject_cast<QQuickItem*>(tour.object(page3, "pathTextField"))) {
        tour.activate();
        tour.set(field, "text", QString());
        field->forceActiveFocus();
        GuiTest::typeText(tour.window, dir + QStringLiteral("/mat"));
        tour.shot(QStringLiteral("17c-make-page-path-typed-without-suffix"));
        tour.key(Qt::Key_Return);
        tour.shot(QStringLiteral("17d-make-page-path-given-its-suffix-by-enter"));
        tour.set(field, "text", dir + QStringLiteral("/sample.epub"));
        field->setFocus(false);
    }
    tour.set(page3, "detailOpened", true);
    tour.shot(QStringLiteral("18-make-page-details"));
    tour.activate();
    tour.key(Qt::Key_Escape);
    tour.shot(QStringLiteral("18b-make-page-details-closed-by-escape"));
    // Opened by its button, which leaves the pointer where the panel's bar
    // comes: the arrow at the fold is there all the same.
    if (auto* toggle = qobject_cast<QQuickItem*>(tour.find(page3, QStringLiteral("detailToggleButton"))))
        tour.click(toggle);
    tour.shot(QStringLiteral("18c-make-page-details-opened-by-its-button"));
    tour.key(Qt::Key_Escape);

    // A run from the window and its report.
    tour.set(tour.object(spec, "blReflowableRadioButton"), "checked", true);
    QObject* busy = tour.object("busyDialog");
    tour.call(root, "make");
    if (!QTest::qWaitFor([&] { return !maker->running(); }, 60000))
        qWarning("the book was not made in time");
    tour.shot(QStringLiteral("19-busy-dialog"));
    // Ctrl+N and Ctrl+S behind the busy dialog do nothing.
    tour.key(Qt::Key_N, Qt::ControlModifier);
    tour.key(Qt::Key_S, Qt::ControlModifier);
    tour.shot(QStringLiteral("19a-busy-dialog-ctrl-n-ctrl-s-pressed"));
    tour.call(busy, "openDetail");
    // Taken at once: the list must already show its last lines.
    tour.shot(QStringLiteral("20-busy-dialog-details"));
    // The report saved through Qt's own file dialog, whose words follow the
    // interface's language; the dialog says it saved.
    if (auto* save = qobject_cast<QQuickItem*>(tour.find(qvariant_cast<QObject*>(busy->property("contentItem")),
                                                         QStringLiteral("saveButton"))))
        tour.click(save);
    QFileDialog* chooser = nullptr;
    const bool shown = QTest::qWaitFor([&chooser] { return (chooser = GuiTest::visibleFileDialog()) != nullptr; }, 5000);
    if (shown) {
        chooser->setDirectory(dir);
        if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QStringLiteral("report"));
        const QImage picture = tour.settled([chooser] { return chooser->grab().toImage(); });
        const QString path = QStringLiteral("%1/20b-report-file-dialog.png").arg(out_dir);
        if (picture.save(path))
            qInfo().noquote() << path;
        QMetaObject::invokeMethod(chooser, "accept");
    } else {
        qWarning("the report's file dialog did not open");
    }
    tour.shot(QStringLiteral("20c-busy-dialog-report-saved"));
    // Escape closes the report of a run that is over.
    tour.activate();
    tour.key(Qt::Key_Escape);
    tour.shot(QStringLiteral("20d-busy-dialog-closed-by-escape"));
    tour.close(busy);

    // The window asked to close while a run goes: it stays, and says why.
    maker->setRunning(true);
    tour.waitOpened(busy);
    tour.window->close();
    tour.waitOpened(tour.object("messageView"));
    tour.shot(QStringLiteral("19c-message-close-during-run"));
    tour.activate();
    // Enter presses its OK.
    tour.key(Qt::Key_Return);
    tour.shot(QStringLiteral("19d-message-closed-by-enter"));
    maker->makeFinished(true);
    tour.close(busy);

    // A run whose check fails says the book was not made: a jar java cannot run.
    {
        QFile jar(dir + QStringLiteral("/not-a-checker.jar"));
        if (jar.open(QIODevice::WriteOnly))
            jar.write(TestSupport::standInJar());
    }
    QObject* settings = tour.object("settingDialog");
    tour.set(settings, "epubCheckerPath", dir + QStringLiteral("/not-a-checker.jar"));
    tour.call(root, "make");
    if (!QTest::qWaitFor([&] { return !maker->running(); }, 60000))
        qWarning("the book was not made in time");
    tour.shot(QStringLiteral("19b-busy-dialog-check-failed"));
    tour.call(busy, "close");
    tour.set(settings, "epubCheckerPath", QString());

    // A Word document of random bytes: the book is not made, the earlier one
    // stays, and the row is marked.
    {
        QFile broken(dir + QStringLiteral("/broken.docx"));
        if (broken.open(QIODevice::WriteOnly)) {
            for (int i = 0; i < 4096; i++)
                broken.putChar(char((i * 7919 + 13) % 251));
        }
    }
    list->appendMultiple(QVariantList{QUrl::fromLocalFile(dir + QStringLiteral("/broken.docx"))});
    tour.call(root, "make");
    if (!QTest::qWaitFor([&] { return !maker->running(); }, 60000))
        qWarning("the run did not end in time");
    tour.shot(QStringLiteral("19e-busy-dialog-book-not-made"));
    tour.close(busy);
    tour.turnTo(1);
    // The row above it is the current one: the mark is seen unselected.
    list->select(list->count() - 2, DocumentListModel::SelectMethodType(0));
    if (QObject* rows = tour.find(page1, QStringLiteral("documentListView")))
        QMetaObject::invokeMethod(rows, "positionViewAtEnd");
    tour.shot(QStringLiteral("19f-contents-row-not-converted"));
    list->remove(list->count() - 1);
    tour.turnTo(3);

    // Make with a manuscript gone: the message names what is missing.
    writeText(dir + QStringLiteral("/gone.txt"), QStringLiteral("消える章\n"));
    list->appendMultiple(QVariantList{QUrl::fromLocalFile(dir + QStringLiteral("/gone.txt"))});
    QFile::remove(dir + QStringLiteral("/gone.txt"));
    tour.call(root, "make");
    tour.shot(QStringLiteral("17b-make-page-missing-file"));
    tour.call(tour.object("messageView"), "close");
    list->remove(list->count() - 1);

    tour.turnTo(0);
    tour.open(settings);
    tour.shot(QStringLiteral("21-settings-dialog"));
    // Tab, Tab, Space: the keys stay in the dialog, and Space presses its
    // first "..." (not the New button of the page under it).
    tour.activate();
    tour.key(Qt::Key_Tab);
    tour.key(Qt::Key_Tab);
    tour.shot(QStringLiteral("21b-settings-dialog-tab-tab"));
    tour.key(Qt::Key_Space);
    tour.screenFileDialog(QStringLiteral("21c-screen-settings-tab-tab-space"));
    tour.popup(tour.object(settings, "gothicFontDialog"), QStringLiteral("22-gothic-font-dialog"));
    // A name added, then Escape: asked before it goes; Enter gives No and
    // keeps it; Cancel asks too.
    QObject* fonts = tour.object(settings, "gothicFontDialog");
    tour.open(fonts);
    if (auto* name = qobject_cast<QQuickItem*>(tour.find(fonts, QStringLiteral("fontNameTextField")))) {
        tour.activate();
        name->forceActiveFocus();
        GuiTest::typeText(tour.window, QStringLiteral("Tavu Sans"));
        tour.key(Qt::Key_Return);
    }
    tour.key(Qt::Key_Escape);
    QObject* fontsQuestion = tour.object(fonts, "question");
    tour.waitOpened(fontsQuestion);
    tour.shot(QStringLiteral("22b-gothic-font-escape-asks"));
    tour.key(Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return !QQmlProperty::read(fontsQuestion, QStringLiteral("visible")).toBool(); }, 5000))
        qWarning("a popup did not close");
    tour.shot(QStringLiteral("22c-gothic-font-kept-by-enter"));
    if (auto* cancel = qobject_cast<QQuickItem*>(tour.find(fonts, QStringLiteral("gothicFontCancelButton"))))
        tour.click(cancel);
    tour.waitOpened(fontsQuestion);
    tour.shot(QStringLiteral("22d-gothic-font-cancel-asks"));
    tour.call(fontsQuestion, "accept");
    if (!QTest::qWaitFor([&] { return !QQmlProperty::read(fonts, QStringLiteral("visible")).toBool(); }, 5000))
        qWarning("a popup did not close");
    tour.popup(tour.object(settings, "bookDefaultsDialog"), QStringLiteral("23-book-defaults-dialog"));
    // Scrolled down to the switches: their labels wrap within the dialog.
    {
        QObject* defaults = tour.object(settings, "bookDefaultsDialog");
        tour.open(defaults);
        auto* scroll = qobject_cast<QQuickItem*>(tour.find(defaults, QStringLiteral("defaultsScroll")));
        auto* box = qobject_cast<QQuickItem*>(tour.find(defaults, QStringLiteral("useTextFormatParagraphAlignCheckBox")));
        auto* flick = scroll ? qvariant_cast<QQuickItem*>(scroll->property("contentItem")) : nullptr;
        auto* content = flick ? qvariant_cast<QQuickItem*>(flick->property("contentItem")) : nullptr;
        if (box && content)
            flick->setProperty("contentY", box->mapToItem(content, QPointF(0, 0)).y() - 60);
        else
            qWarning("the defaults' switches were not found");
        tour.shot(QStringLiteral("23-book-defaults-dialog-switches-wrapped"));
        tour.close(defaults);
    }
    // Over the settings: Tab three times, Space chooses a book type, and the
    // settings stay under it.
    QObject* defaults = tour.object(settings, "bookDefaultsDialog");
    tour.open(defaults);
    tour.activate();
    for (int i = 0; i < 3; i++)
        tour.key(Qt::Key_Tab);
    tour.shot(QStringLiteral("23b-book-defaults-dialog-tab-3"));
    tour.key(Qt::Key_Space);
    tour.shot(QStringLiteral("23c-book-defaults-dialog-type-by-space"));
    tour.key(Qt::Key_Escape);
    tour.shot(QStringLiteral("23d-book-defaults-closed-by-escape-settings-stay"));
    // A typed change, then Escape: asked before it is thrown away; "Save"
    // says it saved; "Reset" asks first.
    tour.open(defaults);
    if (auto* publisher = qobject_cast<QQuickItem*>(tour.find(defaults, QStringLiteral("publisherTextField")))) {
        publisher->forceActiveFocus();
        GuiTest::typeText(tour.window, QStringLiteral("Tavu Books"));
    }
    tour.key(Qt::Key_Escape);
    QObject* defaultsQuestion = tour.object(defaults, "question");
    tour.waitOpened(defaultsQuestion);
    tour.shot(QStringLiteral("23e-book-defaults-unsaved-question"));
    tour.key(Qt::Key_Escape);
    if (!QTest::qWaitFor([&] { return !QQmlProperty::read(defaultsQuestion, QStringLiteral("visible")).toBool(); }, 5000))
        qWarning("a popup did not close");
    if (auto* save = qobject_cast<QQuickItem*>(tour.find(defaults, QStringLiteral("saveDefaultsButton"))))
        tour.click(save);
    tour.shot(QStringLiteral("23f-book-defaults-saved"));
    if (auto* reset = qobject_cast<QQuickItem*>(tour.find(defaults, QStringLiteral("resetDefaultsButton"))))
        tour.click(reset);
    tour.waitOpened(defaultsQuestion);
    tour.shot(QStringLiteral("23g-book-defaults-reset-question"));
    tour.call(defaultsQuestion, "accept");
    tour.close(defaults);
    tour.call(settings, "close");

    tour.popup(tour.object("selectBookType"), QStringLiteral("24-book-type-dialog"));
    // Tab shows the type that has the focus; Enter would choose it.
    if (!GuiTest::activate(tour.window))
        qWarning("a window was not activated");
    tour.open(tour.object("selectBookType"));
    QTest::keyClick(tour.window, Qt::Key_Tab);
    QTest::keyClick(tour.window, Qt::Key_Tab);
    tour.shot(QStringLiteral("24b-book-type-dialog-tab"));
    tour.close(tour.object("selectBookType"));
    MaintenanceTool* maintenance = root->findChild<MaintenanceTool*>();
    if (maintenance)
        maintenance->parseUpdateXml(QStringLiteral("<updates><update name=\"Tavu\" version=\"0.49.0\" size=\"52428800\"/></updates>"));
    tour.popup(tour.object("updateDetailsDialog"), QStringLiteral("25-update-dialog"));
    tour.popup(tour.object("aboutDialog"), QStringLiteral("26-about-dialog"));
    // A damaged project: which file, and what is wrong with it.
    writeText(dir + QStringLiteral("/damaged.tavu"), QStringLiteral("{\n  \"info.title\": \"吾輩は猫である\",\n  \"info.crea"));
    tour.call(root, "loadEbook", {dir + QStringLiteral("/damaged.tavu")});
    tour.waitOpened(tour.object("messageView"));
    tour.shot(QStringLiteral("27-message-damaged-project"));
    tour.close(tour.object("messageView"));
    // A question whose Yes throws the edits away: No is drawn as the default.
    maker->setModified(true);
    tour.call(root, "openEbook", {4, QString()});
    tour.waitOpened(tour.object("confirmView"));
    tour.shot(QStringLiteral("28-confirm-dialog"));
    // Enter gives No: the book stays.
    tour.activate();
    tour.key(Qt::Key_Return);
    tour.shot(QStringLiteral("28a-confirm-dialog-enter-gives-no"));
    // Tab reaches Yes, framed; Tab again No, and Enter presses it.
    tour.call(root, "openEbook", {4, QString()});
    tour.waitOpened(tour.object("confirmView"));
    tour.key(Qt::Key_Tab);
    tour.shot(QStringLiteral("28b-confirm-dialog-tab"));
    tour.key(Qt::Key_Tab);
    tour.key(Qt::Key_Return);
    tour.shot(QStringLiteral("28c-confirm-dialog-no-by-enter"));

    // A typed path in the project dialog: Enter opens it, and the name
    // completion goes with the dialog.
    maker->setModified(false);
    tour.call(root, "openDialog", {false});
    QFileDialog* opener = nullptr;
    if (QTest::qWaitFor([&opener] { return (opener = GuiTest::visibleFileDialog()) != nullptr; }, 5000)) {
        QWindow* keys = opener->windowHandle();
        if (!GuiTest::activate(keys))
            qWarning("a window was not activated");
        const QString typed = dir + QStringLiteral("/sample.tav");
        for (const QChar c : typed)
            QTest::keyClick(keys, c.toLatin1());
        // The shot is of the name completion standing open.
        auto* name = opener->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!QTest::qWaitFor([name] {
                return name && name->completer() && name->completer()->popup()->isVisible();
            }, 5000))
            qWarning("the name completion did not open");
        tour.screen(QStringLiteral("29-screen-project-path-typed"));
        QTest::keyClick(keys, 'u');
        QTest::keyClick(keys, Qt::Key_Return);
        tour.screen(QStringLiteral("29b-screen-project-opened-by-enter"));
    } else {
        qWarning("the project dialog did not open");
    }

    // A folder typed into the add dialog and Enter: the folder opens with no
    // name completion left over its files; a name typed there adds the file,
    // and the dialog opens again in that folder with no name and no file
    // chosen.
    QDir().mkpath(dir + QStringLiteral("/more"));
    writeText(dir + QStringLiteral("/more/chapter3.txt"), QStringLiteral("第三章\n\n本文。\n"));
    tour.turnTo(1);
    tour.call(page1, "openAddDialog");
    if (QFileDialog* adder = Tour::fileDialog()) {
        QWindow* keys = adder->windowHandle();
        if (!GuiTest::activate(keys))
            qWarning("a window was not activated");
        Tour::typeInto(adder, dir + QStringLiteral("/mor"));
        Tour::waitCompletion(adder, true);
        tour.screen(QStringLiteral("32-screen-add-dialog-folder-typed"));
        QTest::keyClick(keys, 'e');
        QTest::keyClick(keys, Qt::Key_Return);
        Tour::waitCompletion(adder, false);
        tour.screen(QStringLiteral("32b-screen-add-dialog-folder-opened-by-enter"));
        Tour::typeInto(adder, QStringLiteral("chapter3.txt"));
        QTest::keyClick(keys, Qt::Key_Return);
        if (!QTest::qWaitFor([adder] { return !adder->isVisible(); }, 5000))
            qWarning("the add dialog did not close");
        tour.call(page1, "openAddDialog");
        tour.screenFileDialog(QStringLiteral("32c-screen-add-dialog-again-in-its-folder"));
    }

    // A recent project whose file is gone: named, its removal offered.
    maker->setModified(false);
    QFile::copy(dir + QStringLiteral("/sample.tavu"), dir + QStringLiteral("/moved.tavu"));
    tour.call(root, "loadEbook", {dir + QStringLiteral("/moved.tavu")});
    QFile::remove(dir + QStringLiteral("/moved.tavu"));
    tour.turnTo(0);
    if (auto* entry = qobject_cast<QQuickItem*>(tour.find(root, QStringLiteral("recentItem0"))))
        tour.click(entry);
    tour.waitOpened(tour.object("confirmView"));
    tour.shot(QStringLiteral("30-message-recent-project-gone"));
    tour.call(tour.object("confirmView"), "accept");
    tour.shot(QStringLiteral("30b-recent-project-removed"));
    // A recent project that is damaged: named with what is wrong, its removal offered.
    maker->setModified(false);
    QFile::copy(dir + QStringLiteral("/sample.tavu"), dir + QStringLiteral("/damaged-later.tavu"));
    tour.call(root, "loadEbook", {dir + QStringLiteral("/damaged-later.tavu")});
    writeText(dir + QStringLiteral("/damaged-later.tavu"), QStringLiteral("{\n  \"info.title\": \"吾輩は猫である\",\n  \"info.crea"));
    tour.turnTo(0);
    // As a click on its entry opens it (the removed entry's row may still be found by its name).
    tour.call(root, "openEbook", {3, dir + QStringLiteral("/damaged-later.tavu")});
    tour.waitOpened(tour.object("confirmView"));
    tour.shot(QStringLiteral("30c-message-recent-project-damaged"));
    tour.call(tour.object("confirmView"), "accept");
    tour.call(root, "loadEbook", {dir + QStringLiteral("/sample.tavu")});

    // Ctrl+S once the project's folder is gone: why, and Save as offered.
    const QString gone = dir + QStringLiteral("/gone-folder");
    QDir().mkpath(gone);
    tour.call(root, "saveEbook", {gone + QStringLiteral("/sample.tavu")});
    QDir(gone).removeRecursively();
    maker->setTitle(QStringLiteral("吾輩は猫である（改）"));
    tour.turnTo(3);
    tour.activate();
    tour.key(Qt::Key_S, Qt::ControlModifier);
    tour.waitOpened(tour.object("confirmView"));
    tour.shot(QStringLiteral("31-message-save-folder-gone"));
    // On the make page of a ready book, Tab and Space press the question's
    // Yes (Save as), not the Make button under it.
    tour.key(Qt::Key_Tab);
    tour.shot(QStringLiteral("31b-message-save-folder-gone-tab"));
    tour.key(Qt::Key_Space);
    tour.screenFileDialog(QStringLiteral("31c-screen-save-as-by-space"));
    if (maker->running())
        qWarning("a run was started");
    // Save as: the project's name, in the documents folder as its own went.
    tour.activate();
    tour.key(Qt::Key_S, Qt::ControlModifier);
    tour.waitOpened(tour.object("confirmView"));
    tour.call(tour.object("confirmView"), "accept");
    const auto saveAsShot = [&](const QString& name) {
        QFileDialog* saver = nullptr;
        if (QTest::qWaitFor([&saver] { return (saver = GuiTest::visibleFileDialog()) != nullptr; }, 5000)) {
            tour.screen(name);
            QMetaObject::invokeMethod(saver, "reject");
            if (!QTest::qWaitFor([saver] { return !saver->isVisible(); }, 5000))
                qWarning("the project dialog did not close");
        } else {
            qWarning("the project dialog did not open");
        }
    };
    saveAsShot(QStringLiteral("31d-screen-save-as-offers-the-name"));
    // A loaded project is saved as beside itself.
    maker->setModified(false);
    tour.call(root, "loadEbook", {dir + QStringLiteral("/sample.tavu")});
    if (!GuiTest::activate(tour.window))
        qWarning("a window was not activated");
    tour.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    saveAsShot(QStringLiteral("31e-screen-save-as-beside-the-project"));

    // Save as: the offered name's base is selected, a name typed replaces it
    // and keeps the suffix.
    tour.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    if (QFileDialog* saver = Tour::fileDialog()) {
        if (!GuiTest::activate(saver->windowHandle()))
            qWarning("a window was not activated");
        tour.screen(QStringLiteral("34-screen-save-as-name-base-selected"));
        Tour::typeInto(saver, QStringLiteral("fixed"));
        tour.screen(QStringLiteral("34b-screen-save-as-name-typed-over-the-base"));
        QTest::keyClick(saver->windowHandle(), Qt::Key_Return);
        if (!QTest::qWaitFor([saver] { return !saver->isVisible(); }, 5000))
            qWarning("the project dialog did not close");
        tour.shot(QStringLiteral("34c-saved-as-typed-name"));
    }
    // The book's file: a folder's path typed opens the folder and leaves the
    // name field empty; the name typed there is the book's, in that folder.
    tour.turnTo(3);
    if (auto* select = qobject_cast<QQuickItem*>(tour.find(page3, QStringLiteral("selectPathButton"))))
        tour.click(select);
    if (QFileDialog* saver = Tour::fileDialog()) {
        QWindow* keys = saver->windowHandle();
        if (!GuiTest::activate(keys))
            qWarning("a window was not activated");
        tour.screen(QStringLiteral("35-screen-book-file-offered"));
        Tour::typeInto(saver, dir + QStringLiteral("/more"));
        QTest::keyClick(keys, Qt::Key_Return);
        Tour::waitCompletion(saver, false);
        tour.screen(QStringLiteral("35b-screen-book-file-folder-opened-name-empty"));
        Tour::typeInto(saver, QStringLiteral("book.epub"));
        QTest::keyClick(keys, Qt::Key_Return);
        if (!QTest::qWaitFor([saver] { return !saver->isVisible(); }, 5000))
            qWarning("the book's file dialog did not close");
        tour.shot(QStringLiteral("35c-make-page-book-in-the-typed-folder"));
    }

    // The book's own style sheet, named when it is not there yet.
    tour.turnTo(3);
    tour.set(page3, "detailOpened", true);
    tour.set(tour.object(tour.object(page3, "detailView"), "enableUserCssCheckBox"), "checked", true);
    tour.waitOpened(tour.object("confirmView"));
    tour.shot(QStringLiteral("33-message-style-sheet-not-found"));
    tour.call(tour.object("confirmView"), "reject");
    tour.set(page3, "detailOpened", false);

    // Ctrl+S on a new book, the folder the dialog shows typed and Enter, a
    // name then: saved in that folder under that name. The recent list names
    // the untitled project in the interface's language.
    maker->setModified(false);
    tour.call(root, "newEbook", {3});
    tour.activate();
    tour.key(Qt::Key_S, Qt::ControlModifier);
    if (QFileDialog* saver = Tour::fileDialog()) {
        QWindow* keys = saver->windowHandle();
        if (!GuiTest::activate(keys))
            qWarning("a window was not activated");
        Tour::typeInto(saver, saver->directory().absolutePath());
        tour.screen(QStringLiteral("36-screen-new-book-shown-folder-typed"));
        QTest::keyClick(keys, Qt::Key_Return);
        Tour::waitCompletion(saver, false);
        tour.screen(QStringLiteral("36b-screen-shown-folder-opened-name-empty"));
        Tour::typeInto(saver, QStringLiteral("leftbook"));
        tour.screen(QStringLiteral("36c-screen-name-typed-in-the-shown-folder"));
        QTest::keyClick(keys, Qt::Key_Return);
        if (!QTest::qWaitFor([saver] { return !saver->isVisible(); }, 5000))
            qWarning("the project dialog did not close");
        tour.shot(QStringLiteral("36d-saved-as-leftbook"));
    }
    tour.turnTo(0);
    tour.shot(QStringLiteral("36e-start-page-recent-untitled"));

    // Nothing is kept: the settings store of this tour is thrown away by the script.
    maker->setModified(false);
    return 0;
}
