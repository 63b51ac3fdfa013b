// Every window opens whole on an 800 x 600 screen whose window manager
// takes 20 px above each window for its title bar; every page, dialog and
// editor window at the size that leaves, in English and in Japanese: no
// control is cut by a frame it lies in, reaches out of its window or dialog,
// or lies under another control, and no text runs out of its place or over
// a control. CTest runs the
// program twice: in the default style, and as tst_guilayout_material in the
// Material style chosen at launch by QT_QUICK_CONTROLS_STYLE, which wins
// over the stored setting.
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickStyle>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include "gui/guistartup.h"
#include "gui/windowfit.h"
#include "guitestsupport.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"
#include "models/pdfpagelistmodel.h"
#include "testsupport.h"

namespace {

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Half a pixel of rounding either way.
bool holds(const QRectF& outer, const QRectF& inner)
{
    return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
}

bool shown(const QQuickItem* item)
{
    if (!item->isVisible() || item->width() < 1 || item->height() < 1)
        return false;
    for (const QQuickItem* up = item; up; up = up->parentItem()) {
        if (up->opacity() <= 0)
            return false;
    }
    return true;
}

QString describe(const QQuickItem* item)
{
    QString name = item->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(item->metaObject()->className());
    const QVariant text = item->property("text");
    if (text.canConvert<QString>() && !text.toString().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.toString().left(30));
    const QRectF r = sceneRect(item);
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The controls a person sees under `scope`, and the small buttons the
// interface draws itself.
void collect(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (!shown(item))
        return;
    if (item->inherits("QQuickControl") || item->objectName().endsWith(QLatin1String("Button")))
        out << item;
    for (QQuickItem* child : item->childItems())
        collect(child, out);
}

// Texts under `scope` whose words run out of the box they are given (neither
// wrapped nor shortened to fit).
void overflowingTexts(QQuickItem* item, QStringList& found)
{
    if (!shown(item))
        return;
    if (item->inherits("QQuickText") && !item->property("truncated").toBool()) {
        const qreal room = item->width() - item->property("leftPadding").toReal() - item->property("rightPadding").toReal();
        if (item->property("contentWidth").toReal() > room + 1)
            found << QStringLiteral("%1: its text is %2 wide").arg(describe(item)).arg(item->property("contentWidth").toReal());
    }
    for (QQuickItem* child : item->childItems())
        overflowingTexts(child, found);
}

// Where a text's words are drawn, in the scene.
QRectF drawnText(const QQuickItem* text)
{
    const qreal left = text->property("leftPadding").toReal();
    const qreal right = text->property("rightPadding").toReal();
    const qreal top = text->property("topPadding").toReal();
    const qreal bottom = text->property("bottomPadding").toReal();
    const qreal wide = text->property("contentWidth").toReal();
    const qreal high = text->property("contentHeight").toReal();
    const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    const qreal room = text->width() - left - right;
    const qreal height = text->height() - top - bottom;
    qreal x = left;
    if (horizontal & Qt::AlignRight)
        x = left + room - wide;
    else if (horizontal & Qt::AlignHCenter)
        x = left + (room - wide) / 2;
    qreal y = top;
    if (vertical & Qt::AlignBottom)
        y = top + height - high;
    else if (vertical & Qt::AlignVCenter)
        y = top + (height - high) / 2;
    return text->mapRectToScene(QRectF(x, y, wide, high));
}

void collectTexts(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (!shown(item))
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        out << item;
    for (QQuickItem* child : item->childItems())
        collectTexts(child, out);
}

// Something a person clicks, types into or drags.
bool operated(const QQuickItem* item)
{
    if (item->inherits("QQuickScrollBar"))
        return item->property("size").toReal() < 1.0;
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox")
        || item->inherits("QQuickTextField") || item->inherits("QQuickSpinBox")
        || (!item->inherits("QQuickControl") && item->objectName().endsWith(QLatin1String("Button")));
}

// The part of an item that its clipping ancestors leave to be seen.
QRectF seen(const QQuickItem* item)
{
    QRectF rect = sceneRect(item);
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip())
            rect = rect.intersected(sceneRect(up));
    }
    return rect;
}

bool within(const QQuickItem* item, const QQuickItem* ancestor)
{
    for (const QQuickItem* up = item; up; up = up->parentItem()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// What is wrong with the controls under `scope`: each lies inside its window,
// inside every ancestor that clips it or is one of `frames` (up to the view
// that scrolls it), and under no other control.
QStringList faults(QQuickItem* scope, const QList<QQuickItem*>& frames)
{
    QStringList found;
    QList<QQuickItem*> items;
    collect(scope, items);
    const QRectF window(QPointF(0, 0), scope->window()->size());
    for (QQuickItem* item : items) {
        // Content of a view that scrolls is reached by scrolling (the pages
        // themselves lie in the view that slides them), up and down: across,
        // what lies beside a view that scrolls only up and down is cut.
        const QQuickItem* scroller = nullptr;
        for (QQuickItem* up = item->parentItem(); up && up != scope && !scroller; up = up->parentItem()) {
            if (up->inherits("QQuickFlickable"))
                scroller = up;
        }
        const QRectF rect = sceneRect(item);
        if (scroller) {
            const QRectF view = sceneRect(scroller);
            if (scroller->property("contentWidth").toReal() <= scroller->width() + 0.5
                    && (rect.left() < view.left() - 0.5 || rect.right() > view.right() + 0.5))
                found << QStringLiteral("%1: cut at the side of %2").arg(describe(item), describe(scroller));
            continue;
        }
        if (!holds(window, rect))
            found << QStringLiteral("%1: outside the window").arg(describe(item));
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if ((up->clip() || frames.contains(up)) && !holds(sceneRect(up), rect)) {
                found << QStringLiteral("%1: cut by %2").arg(describe(item), describe(up));
                break;
            }
        }
    }
    overflowingTexts(scope, found);
    // What a button or a box does is read whole: its words are not shortened.
    for (QQuickItem* item : items) {
        if (!item->inherits("QQuickAbstractButton"))
            continue;
        QList<QQuickItem*> words;
        collectTexts(item, words);
        for (QQuickItem* text : words) {
            if (text->property("truncated").toBool())
                found << QStringLiteral("%1: shortened").arg(describe(text));
        }
    }
    // Words drawn over a control they are not part of.
    QList<QQuickItem*> texts;
    collectTexts(scope, texts);
    for (QQuickItem* text : texts) {
        QRectF drawn = drawnText(text);
        for (const QQuickItem* up = text->parentItem(); up; up = up->parentItem()) {
            if (up->clip())
                drawn = drawn.intersected(sceneRect(up));
        }
        for (QQuickItem* item : items) {
            if (within(text, item) || within(item, text)
                    || (item->inherits("QQuickScrollBar") && !operated(item)))
                continue;
            const QRectF common = drawn.intersected(seen(item));
            if (common.width() > 1 && common.height() > 1)
                found << QStringLiteral("%1 is drawn over %2").arg(describe(text), describe(item));
        }
    }
    for (int i = 0; i < items.size(); i++) {
        for (int j = i + 1; j < items.size(); j++) {
            QQuickItem* a = items.at(i);
            QQuickItem* b = items.at(j);
            if (!operated(a) || !operated(b) || within(a, b) || within(b, a))
                continue;
            const QRectF common = seen(a).intersected(seen(b));
            if (common.width() > 1 && common.height() > 1)
                found << QStringLiteral("%1 and %2 overlap").arg(describe(a), describe(b));
        }
    }
    return found;
}

// Where every item under `item` is drawn, and whether it is seen.
void placement(const QQuickItem* item, QVector<QPair<QRectF, bool>>& out)
{
    out << qMakePair(sceneRect(item), item->isVisible() && item->opacity() > 0);
    for (const QQuickItem* child : item->childItems())
        placement(child, out);
}

// Frames are made until two in a row place every item under `scope` alike:
// the layouts have placed their children and no transition moves them.
bool settled(QQuickItem* scope)
{
    QQuickWindow* window = scope->window();
    QVector<QPair<QRectF, bool>> before;
    placement(scope, before);
    for (int frames = 0; frames < 100; frames++) {
        if (!GuiTest::nextFrame(window))
            return false;
        QVector<QPair<QRectF, bool>> now;
        placement(scope, now);
        if (now == before)
            return true;
        before = now;
    }
    return false;
}

// The whole of a popup: its frame and its content area.
QList<QQuickItem*> popupFrames(QObject* popup)
{
    auto* content = qvariant_cast<QQuickItem*>(popup->property("contentItem"));
    if (!content)
        return {};
    return {content, content->parentItem()};
}

}

// The available area of an 800 x 600 screen under a 20 px title bar.
const QRect kArea(0, 20, 800, 580);

class TestGuiLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fittedGeometry_data();
    void fittedGeometry();
    void windowsFitTheScreen_data();
    void windowsFitTheScreen();
    void nothingCutOrCovered_data();
    void nothingCutOrCovered();
    void styleBoxShowsTheStyleInUse_data();
    void styleBoxShowsTheStyleInUse();
    void drawerButtonFramedWhenTabbed();

private:
    QString path(const QString& name) const { return tmp.filePath(name); }
    // One window per language, made when the rows of that language begin.
    GuiTest::MainWindow& window(const QString& locale);
    QObject* open(GuiTest::MainWindow& w, QObject* popup);
    void close(GuiTest::MainWindow& w, QObject* popup);
    static DocumentListModel* list(GuiTest::MainWindow& w)
    {
        return qobject_cast<DocumentListModel*>(w.documentList());
    }
    static EpubMaker* maker(GuiTest::MainWindow& w) { return qobject_cast<EpubMaker*>(w.maker()); }

    QTemporaryDir tmp;
    QString current_locale;
    std::vector<std::unique_ptr<QTranslator>> translators;
    std::unique_ptr<GuiTest::MainWindow> current;
};

void TestGuiLayout::initTestCase()
{
    QVERIFY(tmp.isValid());
    // A style chosen at launch is the style the interface shows.
    const QString chosen = qEnvironmentVariable("QT_QUICK_CONTROLS_STYLE");
    if (!chosen.isEmpty())
        QCOMPARE(QQuickStyle::name(), chosen);
    QVERIFY(GuiTest::writePng(path(QStringLiteral("cover.png")), QSize(600, 900), Qt::darkBlue));
    QVERIFY(GuiTest::writePng(path(QStringLiteral("wide.png")), QSize(900, 600), Qt::darkGreen));
    QVERIFY(GuiTest::writeText(path(QStringLiteral("chapter.txt")), QStringLiteral("第一章\n\n本文。\n")));
    QVERIFY(GuiTest::writeText(path(QStringLiteral("notes.md")), QStringLiteral("# 注\n\n本文。\n")));
    QVERIFY(TestSupport::writePdf(path(QStringLiteral("pages.pdf")), {QSizeF(300, 420), QSizeF(300, 420)},
                                  QColor(Qt::yellow)));
    // The mascot is shown: it narrows the pages it stands on.
    QSettings().setValue(QStringLiteral("tovalinde"), true);
    // The offscreen screen is 800 x 600; a window manager's title bar of
    // 20 px is taken from the area windows may have, and the offscreen
    // frame adds its own 2 px around each window.
    QVERIFY(GuiTest::setAvailableScreenArea(kArea));
}

void TestGuiLayout::cleanup()
{
    const QStringList messages = GuiTest::MessageLog::take();
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

GuiTest::MainWindow& TestGuiLayout::window(const QString& locale)
{
    if (current && current_locale == locale)
        return *current;
    current.reset();
    translators.clear();
    translators = GuiStartup::installTranslators(*qApp, locale);
    current_locale = locale;
    current = std::make_unique<GuiTest::MainWindow>();
    GuiTest::MainWindow& w = *current;
    if (!w.load())
        return w;
    // A book of every kind of entry, pre-paginated so that every control shows.
    w.call("newEbook", {1});
    QVariantList files;
    for (const char* name : {"cover.png", "chapter.txt", "notes.md", "wide.png", "pages.pdf"})
        files << QUrl::fromLocalFile(path(QString::fromLatin1(name)));
    list(w)->appendMultiple(files);
    list(w)->insertToc(1);
    list(w)->update(0, DocumentListModel::IsCoverRole, true);
    list(w)->update(2, DocumentListModel::HeadingLevelRole, 1);
    list(w)->update(2, DocumentListModel::HeadingTextRole, QStringLiteral("First chapter"));
    QObject* spec = w.object("bookSpec", w.object("page2"));
    w.object("blPrePaginatedRadioButton", spec)->setProperty("checked", true);
    maker(w)->setTitle(QStringLiteral("吾輩は猫である"));
    maker(w)->setCreator1(QStringLiteral("夏目漱石"));
    maker(w)->setPublisher(QStringLiteral("Tavu Books"));
    w.item(QStringLiteral("pathTextField"))->setProperty("text", path(QStringLiteral("book.epub")));
    return w;
}

QObject* TestGuiLayout::open(GuiTest::MainWindow& w, QObject* popup)
{
    w.call(popup, "open");
    if (!QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 3000))
        return nullptr;
    return popup;
}

void TestGuiLayout::close(GuiTest::MainWindow& w, QObject* popup)
{
    w.call(popup, "close");
    if (!QTest::qWaitFor([popup] { return !popup->property("visible").toBool(); }, 3000))
        QTest::qFail("the popup did not close", __FILE__, __LINE__);
}

void TestGuiLayout::fittedGeometry_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");

    // Under the frame openbox gives: a 20 px title bar, 1 px borders, a 5 px handle.
    const QRect screen(0, 0, 800, 600);
    QTest::newRow("800 x 600 on an 800 x 600 screen: as large as the frame leaves")
        << QRect(1, 20, 800, 600) << screen << QRect(1, 20, 798, 575);
    QTest::newRow("placed at the corner: moved down under its title bar")
        << QRect(0, 0, 798, 575) << screen << QRect(1, 20, 798, 575);
    QTest::newRow("840 wide on an 800 wide screen: narrowed")
        << QRect(1, 20, 840, 500) << screen << QRect(1, 20, 798, 500);
    QTest::newRow("fits: kept where it is")
        << QRect(100, 80, 600, 400) << screen << QRect(100, 80, 600, 400);
    QTest::newRow("crosses the right and bottom edges: moved in")
        << QRect(400, 300, 600, 400) << screen << QRect(199, 195, 600, 400);
    QTest::newRow("1280 x 800 screen with a panel below: above the panel")
        << QRect(200, 300, 1000, 600) << QRect(0, 0, 1280, 770) << QRect(200, 165, 1000, 600);
    QTest::newRow("second screen to the right: whole on that screen")
        << QRect(1300, 20, 800, 600) << QRect(1280, 0, 800, 600) << QRect(1281, 20, 798, 575);
}

// Where a window goes to be whole on its screen, title bar included.
void TestGuiLayout::fittedGeometry()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    const QMargins frame(1, 20, 1, 5);
    const QRect result = WindowFit::fitted(wanted, frame, area);
    QCOMPARE(result, fitted);
    QVERIFY(area.contains(result.marginsAdded(frame)));
}

void TestGuiLayout::windowsFitTheScreen_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("main window") << "main window";
    QTest::newRow("main window, stored as large as the screen") << "main window, stored";
    QTest::newRow("spread preview") << "typesettingWindow";
    QTest::newRow("image-map editor") << "imageMapWindow";
    QTest::newRow("page-number editor") << "pageNumberWindow";
}

// Each window opens with its title bar and frame on the screen's available
// area, as large as it asks or the area allows, and its minimum size does
// not keep it larger than the area.
void TestGuiLayout::windowsFitTheScreen()
{
    QFETCH(QString, name);
    if (name.endsWith(QLatin1String("stored"))) {
        QSettings settings;
        settings.setValue(QStringLiteral("x"), 0);
        settings.setValue(QStringLiteral("y"), 0);
        settings.setValue(QStringLiteral("width"), 799);
        settings.setValue(QStringLiteral("height"), 579);
    }
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QSize wanted = name.endsWith(QLatin1String("stored")) ? QSize(799, 579) : QSize(800, 600);
    QQuickWindow* shown = w.window();
    if (!name.startsWith(QLatin1String("main window"))) {
        w.call("newEbook", {1});
        list(w)->appendMultiple(QVariantList{QUrl::fromLocalFile(path(QStringLiteral("wide.png"))),
                                             QUrl::fromLocalFile(path(QStringLiteral("pages.pdf")))});
        QObject* spec = w.object("bookSpec", w.object("page2"));
        w.object("blPrePaginatedRadioButton", spec)->setProperty("checked", true);
        if (name == QLatin1String("typesettingWindow")) {
            w.call("openTypesetting");
            wanted.setWidth(840);
        } else if (name == QLatin1String("imageMapWindow")) {
            list(w)->select(0, DocumentListModel::NormalSelect);
            w.call("openImageMap", {QUrl::fromLocalFile(path(QStringLiteral("wide.png"))).toString(), 0,
                                    QStringLiteral("[]"), list(w)->getFileListWithHeadingsSet()});
        } else {
            list(w)->select(1, DocumentListModel::NormalSelect);
            w.call("openPageNumber");
        }
        shown = qobject_cast<QQuickWindow*>(w.object(name.toLatin1().constData()));
        QVERIFY(shown);
    }
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QTRY_VERIFY2(kArea.contains(shown->frameGeometry()), qPrintable(text(shown->frameGeometry())));
    const QRect room = kArea.marginsRemoved(shown->frameMargins());
    QCOMPARE(shown->size(), wanted.boundedTo(room.size()));
    QVERIFY2(shown->minimumWidth() <= room.width() && shown->minimumHeight() <= room.height(),
             qPrintable(text(QRect(QPoint(), shown->minimumSize()))));
    if (shown != w.window()) {
        w.call(shown, "close");
        QTRY_VERIFY(!shown->isVisible());
    }
    QSettings settings;
    for (const char* key : {"x", "y", "width", "height"})
        settings.remove(QLatin1String(key));
}

void TestGuiLayout::nothingCutOrCovered_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("place");
    const QStringList places{
        "start page", "menu drawer", "contents: text entry", "contents: picture entry", "contents: PDF entry",
        "contents: contents page entry", "contents: list scrolled", "contents: menu at the last row", "book page",
        "make page",
        "make page: detail settings", "busy dialog: run over", "busy dialog: details", "busy dialog: run failed",
        "settings dialog", "gothic font dialog", "book defaults dialog", "book defaults dialog: saved",
        "book type dialog", "update dialog", "about dialog",
        "message dialog", "question dialog", "sort dialog", "image-map editor", "page-number editor",
        "page label dialog", "spread preview"};
    for (const char* locale : {"en_US", "ja_JP"}) {
        for (const QString& place : places) {
            const QString tag = QStringLiteral("%1, %2").arg(QString::fromLatin1(locale).left(2), place);
            QTest::newRow(qPrintable(tag)) << QString::fromLatin1(locale) << place;
        }
    }
}

void TestGuiLayout::nothingCutOrCovered()
{
    QFETCH(QString, locale);
    QFETCH(QString, place);

    GuiTest::MainWindow& w = window(locale);
    QVERIFY(w.window());
    QTRY_VERIFY(kArea.contains(w.window()->frameGeometry()));
    QQuickItem* scope = nullptr;
    QList<QQuickItem*> frames;
    QObject* popup = nullptr;
    QQuickWindow* other = nullptr;
    QQuickItem* whole = nullptr;
    // Controls that may lie below the fold of a view that scrolls: the bar
    // and an arrow must say so, and scrolling must bring them into view.
    QQuickItem* foldView = nullptr;
    QList<QQuickItem*> reached;
    QObject* page3 = w.object("page3");
    QObject* settings = w.object("settingDialog");

    auto onPage = [&](int tab, int row) {
        w.showTab(tab);
        if (row >= 0)
            list(w)->select(row, DocumentListModel::NormalSelect);
        scope = qobject_cast<QQuickItem*>(w.object(QStringLiteral("page%1").arg(tab).toLatin1().constData()));
        frames = {scope};
    };
    auto onPopup = [&](QObject* opened) {
        popup = open(w, opened);
        frames = popup ? popupFrames(popup) : QList<QQuickItem*>();
        scope = frames.isEmpty() ? nullptr : frames.last();
    };

    if (place == QLatin1String("start page")) {
        onPage(0, -1);
    } else if (place == QLatin1String("menu drawer")) {
        onPopup(w.object("menuDrawer"));
    } else if (place == QLatin1String("contents: text entry")) {
        onPage(1, 2);
        whole = w.item(QStringLiteral("contentSpecScroll"));
    } else if (place == QLatin1String("contents: picture entry")) {
        // The most settings of any entry: they may scroll, and say so.
        onPage(1, 4);
        foldView = w.item(QStringLiteral("contentSpecScroll"));
        reached = {w.item(QStringLiteral("pageNumberTextField"))};
    } else if (place == QLatin1String("contents: PDF entry")) {
        onPage(1, 5);
        whole = w.item(QStringLiteral("contentSpecScroll"));
    } else if (place == QLatin1String("contents: contents page entry")) {
        onPage(1, 1);
        whole = w.item(QStringLiteral("contentSpecScroll"));
    } else if (place == QLatin1String("contents: list scrolled")) {
        onPage(1, 5);
        QQuickItem* rows = w.item(QStringLiteral("documentListView"));
        QVERIFY(rows->property("contentHeight").toReal() > rows->height());
        QMetaObject::invokeMethod(rows, "positionViewAtEnd");
    } else if (place == QLatin1String("contents: menu at the last row")) {
        onPage(1, 5);
        // Opened where a person right-clicks the last row, near the window's bottom.
        QQuickItem* rows = w.item(QStringLiteral("documentListView"));
        QMetaObject::invokeMethod(rows, "positionViewAtEnd");
        QObject* page1 = w.object("page1");
        w.call(page1, "openMenu", {5, QVariant::fromValue<QObject*>(rows), 40, rows->height() - 10});
        QObject* menu = w.object("contextMenu", page1);
        QTRY_VERIFY(menu->property("opened").toBool());
        popup = menu;
        frames = popupFrames(menu);
        scope = frames.last();
        // The entries lie in the menu's list, which would scroll them: the
        // last one must be seen whole, in the window.
        QQuickItem* last = w.item(QStringLiteral("editImageMapMenuItem"), menu);
        QVERIFY(last);
        const QRectF room = seen(last).intersected(QRectF(QPointF(0, 0), w.window()->size()));
        QVERIFY2(qFuzzyCompare(room.height(), last->height()), qPrintable(describe(last)));

    } else if (place == QLatin1String("book page")) {
        onPage(2, -1);
        foldView = w.item(QStringLiteral("bookScroll"));
        reached = {w.item(QStringLiteral("languageComboBox"), scope), w.item(QStringLiteral("writingModeRow"), scope)};
    } else if (place == QLatin1String("make page")) {
        onPage(3, -1);
    } else if (place == QLatin1String("make page: detail settings")) {
        onPage(3, -1);
        page3->setProperty("detailOpened", true);
        QQuickItem* panel = w.item(QStringLiteral("detailPanel"));
        QTRY_COMPARE(panel->x() + panel->width(), qreal(scope->width()));
        // The rest of the page lies dimmed under the panel, out of reach.
        frames = {panel, scope};
        scope = panel;
        // The switches go on below the fold, as soon as the panel is open.
        foldView = w.item(QStringLiteral("detailScroll"), panel);
        reached = {w.item(QStringLiteral("pdfImageSizeIndexComboBox"), panel)};
    } else if (place.startsWith(QLatin1String("busy dialog"))) {
        w.showTab(3);
        // A failed run's headline and reason, which names the earlier book at the path.
        const bool failed = place.endsWith(QLatin1String("run failed"));
        const QString earlier = path(QStringLiteral("book.epub"));
        if (failed)
            QVERIFY(GuiTest::writeText(earlier, QStringLiteral("an earlier book")));
        maker(w)->setRunning(true);
        maker(w)->makeProgressChanged(85, QStringLiteral("Checking file format..."));
        maker(w)->makeFinished(!failed);
        if (failed)
            QVERIFY(QFile::remove(earlier));
        QObject* busy = w.object("busyDialog");
        QTRY_VERIFY(busy->property("opened").toBool());
        if (place.endsWith(QLatin1String("details")))
            w.call(busy, "openDetail");
        // A failure is said in red in every style: not in the accent colour,
        // which is pink in the Material style.
        if (failed) {
            for (const char* name : {"progressText", "statusLabel"}) {
                const QColor said = w.item(QString::fromLatin1(name), busy)->property("color").value<QColor>();
                const int hue = said.hslHue();
                QVERIFY2((hue <= 10 || hue >= 350) && said.hslSaturation() > 128,
                         qPrintable(QStringLiteral("%1 in %2").arg(QLatin1String(name), said.name())));
            }
        }
        popup = busy;
        frames = popupFrames(busy);
        scope = frames.last();
    } else if (place == QLatin1String("settings dialog")) {
        onPopup(settings);
    } else if (place == QLatin1String("gothic font dialog")) {
        QVERIFY(open(w, settings));
        onPopup(w.object("gothicFontDialog", settings));
    } else if (place.startsWith(QLatin1String("book defaults dialog"))) {
        QVERIFY(open(w, settings));
        onPopup(w.object("bookDefaultsDialog", settings));
        if (place.endsWith(QLatin1String("saved")))
            QVERIFY(w.click(QStringLiteral("saveDefaultsButton"), popup));
    } else if (place == QLatin1String("book type dialog")) {
        onPopup(w.object("selectBookType"));
    } else if (place == QLatin1String("update dialog")) {
        onPopup(w.object("updateDetailsDialog"));
    } else if (place == QLatin1String("about dialog")) {
        onPopup(w.object("aboutDialog"));
    } else if (place == QLatin1String("message dialog")) {
        // A long path has no word boundary to wrap at.
        const QString project = path(QString(140, QLatin1Char('x')) + QStringLiteral(".tavu"));
        QVERIFY(GuiTest::writeText(project, QStringLiteral("this is no project {")));
        QCOMPARE(w.call("loadEbook", {project}).toBool(), false);
        onPopup(w.object("messageView"));
    } else if (place == QLatin1String("question dialog")) {
        w.call("confirm", {QStringLiteral("The book has changes that are not saved.\nClose without saving them?"), 1, QString()});
        onPopup(w.object("confirmView"));
    } else if (place == QLatin1String("sort dialog")) {
        w.showTab(1);
        onPopup(w.object("sortCautionDialog", w.object("page1")));
    } else if (place == QLatin1String("image-map editor")) {
        w.call("openImageMap", {QUrl::fromLocalFile(path(QStringLiteral("wide.png"))).toString(), 4,
                                QStringLiteral("[{\"linkPath\":\"\",\"x\":100,\"y\":80,\"w\":300,\"h\":200}]"),
                                list(w)->getFileListWithHeadingsSet()});
        other = qobject_cast<QQuickWindow*>(w.object("imageMapWindow"));
    } else if (place == QLatin1String("page-number editor") || place == QLatin1String("page label dialog")) {
        w.showTab(1);
        list(w)->select(5, DocumentListModel::NormalSelect);
        w.call("openPageNumber");
        other = qobject_cast<QQuickWindow*>(w.object("pageNumberWindow"));
        QVERIFY(other);
        auto* pages = qobject_cast<PdfPageListModel*>(w.object("pageModel", other));
        QTRY_VERIFY_WITH_TIMEOUT(!pages->running() && pages->rowCount() == 2, 20000);
        if (place == QLatin1String("page label dialog")) {
            QObject* dialog = w.object("labelDialog", other);
            w.call(dialog, "edit", {0});
            QTRY_VERIFY(dialog->property("opened").toBool());
            frames = popupFrames(dialog);
            scope = frames.last();
        }
    } else if (place == QLatin1String("spread preview")) {
        w.call("openTypesetting");
        other = qobject_cast<QQuickWindow*>(w.object("typesettingWindow"));
    }
    if (other) {
        QVERIFY(QTest::qWaitForWindowExposed(other));
        if (!scope) {
            scope = other->contentItem();
            frames = {scope};
        }
    }
    QVERIFY2(scope, qPrintable(place));
    // Layouts and positioners place their children when a frame is made,
    // and transitions move them over several frames.
    QVERIFY2(settled(scope), qPrintable(place));

    QStringList found = faults(scope, frames);
    // A menu's entries show their words whole, not shortened.
    if (popup && popup->inherits("QQuickMenu")) {
        QList<QQuickItem*> texts;
        collectTexts(scope, texts);
        for (QQuickItem* text : texts) {
            if (text->property("truncated").toBool())
                found << QStringLiteral("%1: shortened").arg(describe(text));
        }
    }
    // What a view must show whole, without scrolling.
    if (whole) {
        const qreal content = whole->property("contentHeight").toReal();
        const qreal room = whole->property("availableHeight").toReal();
        if (content > room + 0.5)
            found << QStringLiteral("%1: %2 high content in %3").arg(describe(whole)).arg(content).arg(room);
        QList<QQuickItem*> inside;
        collect(whole, inside);
        for (QQuickItem* item : inside) {
            if (item != whole && operated(item) && !holds(sceneRect(whole), sceneRect(item)))
                found << QStringLiteral("%1: out of view in %2").arg(describe(item), describe(whole));
        }
    }

    if (foldView) {
        QQuickItem* view = foldView;
        auto* bar = qvariant_cast<QQuickItem*>(QQmlProperty::read(view, QStringLiteral("ScrollBar.vertical"), qmlContext(view)));
        QVERIFY(bar);
        if (view->property("contentHeight").toReal() > view->property("availableHeight").toReal() + 0.5) {
            if (!shown(bar) || bar->property("policy").toInt() != 2)  // ScrollBar.AlwaysOn
                found << QStringLiteral("%1: scrolls without a bar shown").arg(describe(view));
            // An arrow at the fold tells what lies below it, also while the
            // pointer rests on the bar (where the button that opened the
            // view leaves it).
            QQuickItem* below = w.item(QStringLiteral("scrollDownGuide"), view->parentItem());
            if (!below || !shown(below))
                found << QStringLiteral("%1: more below the fold without an arrow").arg(describe(view));
            // As on a desktop, where controls follow the pointer (offscreen they do not).
            bar->setProperty("hoverEnabled", true);
            QTest::mouseMove(w.window(), bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 3)).toPoint());
            QVERIFY(GuiTest::drainEvents());
            QVERIFY(GuiTest::nextFrame(w.window()));
            if (!below || !shown(below))
                found << QStringLiteral("%1: the arrow at the fold goes while the pointer rests on the bar").arg(describe(view));
            QTest::mouseMove(w.window(), QPoint(1, w.window()->height() - 1));
            QVERIFY(GuiTest::drainEvents());
            QMetaObject::invokeMethod(bar, "setPosition", Q_ARG(qreal, 1.0 - bar->property("size").toReal()));
        }
        for (QQuickItem* control : qAsConst(reached)) {
            QVERIFY(control);
            QTRY_VERIFY2(holds(sceneRect(view), sceneRect(control)), qPrintable(describe(control)));
        }
        QMetaObject::invokeMethod(bar, "setPosition", Q_ARG(qreal, 0.0));
    }

    if (popup)
        close(w, popup);
    if (settings->property("visible").toBool())
        close(w, settings);
    if (place == QLatin1String("make page: detail settings"))
        page3->setProperty("detailOpened", false);
    if (place.startsWith(QLatin1String("busy dialog")))
        close(w, w.object("busyDialog"));
    if (place == QLatin1String("page label dialog"))
        close(w, w.object("labelDialog", other));
    if (other)
        w.call(other, "close");
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestGuiLayout::styleBoxShowsTheStyleInUse_data()
{
    // "other" is the style the window does not run in.
    QTest::addColumn<QString>("stored");  // the setting when the window starts: "" for none
    QTest::addColumn<bool>("chosen");     // the other style chosen in the box since, with OK
    QTest::addColumn<bool>("shownOther");
    QTest::newRow("nothing stored: the style the window runs in") << "" << false << false;
    QTest::newRow("the other style stored: the style the window runs in") << "other" << false << false;
    QTest::newRow("the other style chosen since the start: that one, with the note") << "" << true << true;
}

// The settings dialog's style box shows the style the window runs in, in
// whichever style this program runs (chosen at launch over the stored one),
// and a style chosen since, for the next start, with the note that says so.
void TestGuiLayout::styleBoxShowsTheStyleInUse()
{
    QFETCH(QString, stored);
    QFETCH(bool, chosen);
    QFETCH(bool, shownOther);

    const int running = QQuickStyle::name() == QLatin1String("Material") ? 1 : 0;
    const int other = 1 - running;
    const auto setting = [](int row) { return row == 1 ? QStringLiteral("material_light") : QStringLiteral("default"); };
    if (stored.isEmpty())
        QSettings().remove(QStringLiteral("style"));
    else
        QSettings().setValue(QStringLiteral("style"), setting(other));
    QSettings().sync();
    // A window of its own, started with that setting.
    current.reset();
    current_locale.clear();
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QObject* settings = w.object("settingDialog");
    QObject* box = w.find(QStringLiteral("styleComboBox"), settings);
    QObject* note = w.find(QStringLiteral("styleNote"), settings);
    if (chosen) {
        QVERIFY(open(w, settings));
        box->setProperty("currentIndex", other);
        w.call(settings, "accept");
        QTRY_VERIFY(!settings->property("visible").toBool());
        QTRY_COMPARE(QSettings().value(QStringLiteral("style")).toString(), setting(other));
    }
    QVERIFY(open(w, settings));
    QCOMPARE(box->property("currentIndex").toInt(), shownOther ? other : running);
    QCOMPARE(note->property("visible").toBool(), chosen);
    close(w, settings);
    QSettings().remove(QStringLiteral("style"));
}

// The drawer button reached by Tab is framed round, in every style: not
// round its icon only, where the frame reads as part of the picture.
void TestGuiLayout::drawerButtonFramedWhenTabbed()
{
    GuiTest::MainWindow& w = window(QStringLiteral("en_US"));
    QVERIFY(w.window());
    QVERIFY(GuiTest::activate(w.window()));
    w.showTab(0);
    QQuickItem* button = w.item(QStringLiteral("drawerButton"));
    QVERIFY(button);
    QQuickItem* focused = nullptr;
    for (int i = 0; i < 40 && focused != button; i++) {
        QTest::keyClick(w.window(), Qt::Key_Tab);
        focused = w.window()->activeFocusItem();
    }
    QCOMPARE(focused, button);
    QQuickItem* frame = w.item(QStringLiteral("focusFrame"), button);
    QVERIFY(frame && shown(frame));
    auto* icon = qvariant_cast<QQuickItem*>(button->property("contentItem"));
    QVERIFY(icon);
    const QRectF framed = sceneRect(frame);
    QVERIFY2(framed.contains(sceneRect(icon)) && framed.width() > icon->width() && framed.height() > icon->height(),
             qPrintable(describe(frame) + QStringLiteral(" round ") + describe(icon)));
    button->setFocus(false);
}

TAVU_GUI_TEST_MAIN(TestGuiLayout)
#include "tst_guilayout.moc"
