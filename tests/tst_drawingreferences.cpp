// Every preset outline and every line end, painted by the renderer at a fixed
// size, against the pictures kept in data/tst_drawingreferences/: a small
// change in any shape (a default adjust value, a fill rule, an end not drawn)
// shows here, named by the shape. The kept pictures are contact sheets whose
// cells index.txt names. TAVU_GOLDEN_UPDATE=1 writes them anew after a change
// that is meant to alter drawings; look at them before committing.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>
#include <QtTest>

#include "common/drawingprobe.h"
#include "testsupport.h"

using namespace DrawingFigure;

namespace {

// Every cell holds one shape of this size at this corner; the room round it
// takes what is painted past the shape's box (leaders, tails, line ends).
const QSizeF shapeSize(128, 96);
const QPointF shapeCorner(72, 64);
const QSize cellSize(272, 224);
constexpr int columns = 12;

// Antialiased edges may differ a little between machines; a pixel counts as
// changed past this difference in a channel, a case as changed past this
// many such pixels.
constexpr int channelTolerance = 40;
constexpr int pixelTolerance = 6;

const QColor fillColor(0x9d, 0xc3, 0xe6);

struct Reference
{
    QString sheet;
    QString name;
    QList<DrawingItem> items;
};

DrawingItem placed(DrawingItem item)
{
    item.shape_property.transforms.first().offset = shapeCorner;
    return item;
}

CustomGeometoryPathItem command(int kind, const QList<QPointF>& points = {})
{
    CustomGeometoryPathItem item;
    item.command = kind;
    item.points = points;
    return item;
}

// A shape of the kind, filled and outlined as every cell of the shape sheets.
DrawingItem outlined(ShapeType type, const QStringList& adjust = {})
{
    DrawingItem item = placed(DrawingProbe::shape(type, shapeSize, fillColor, Qt::black, 2));
    item.shape_property.adjust_values = adjust;
    if (type == ShapeType::customGeometry) {
        // A line, a cubic and a quadratic curve, closed.
        const double w = shapeSize.width();
        const double h = shapeSize.height();
        item.shape_property.paths = {command(0, {{0, h}}), command(1, {{w / 4, 0}}),
                                     command(2, {{w / 2, 0}, {w / 2, h}, {3 * w / 4, h / 2}}),
                                     command(4, {{w, 0}, {w, h}}), command(5)};
    }
    return item;
}

// A line of the kind in black, without fill, with the given ends.
DrawingItem ended(ShapeType type, LineEndType head, LineEndType tail, double width)
{
    DrawingItem item = placed(DrawingProbe::shape(type, shapeSize, QColor(), Qt::black, width));
    item.shape_property.line_property.head_end = head;
    item.shape_property.line_property.tail_end = tail;
    return item;
}

const struct { LineEndType type; const char* name; } lineEnds[] = {
    {LineEndType::arrow, "arrow"}, {LineEndType::diamond, "diamond"}, {LineEndType::oval, "oval"},
    {LineEndType::stealth, "stealth"}, {LineEndType::triangle, "triangle"},
};

// Every case in sheet order.
const QVector<Reference>& references()
{
    static const QVector<Reference> all = [] {
        QVector<Reference> list;
        // Every kind at its default adjust values.
        for (int kind = 0; kind < DrawingProbe::kindCount; ++kind)
            list.append({QStringLiteral("kinds"), QString::fromLatin1(DrawingProbe::kindNames[kind]),
                          {outlined(ShapeType(kind))}});

        // The adjust values the other drawing tests use.
        const struct { ShapeType type; QStringList adjust; } adjusted[] = {
            {ShapeType::triangle, {"10000"}},
            {ShapeType::round2DiagRect, {"50000", "0"}},
            {ShapeType::round2SameRect, {"0", "50000"}},
            {ShapeType::snipRoundRect, {"0", "50000"}},
            {ShapeType::snip2DiagRect, {"50000", "0"}},
            {ShapeType::snip2SameRect, {"0", "50000"}},
            {ShapeType::star5, {"50000"}},
            {ShapeType::pie, {"10800000", "5400000"}},
            {ShapeType::moon, {"87500"}},
            {ShapeType::can, {"50000"}},
            {ShapeType::arc, {"10800000", "16200000"}},
            {ShapeType::leftBrace, {"100000", "50000"}},
            {ShapeType::leftBrace, {"62500", "50000"}},
            {ShapeType::rightBrace, {"100000", "45000"}},
            {ShapeType::rightBrace, {"56250", "45000"}},
            {ShapeType::bracePair, {"100000"}},
            {ShapeType::bracePair, {"25000"}},
            {ShapeType::bentConnector3, {"25000"}},
            {ShapeType::bentConnector3, {"25000", "10000"}},
            {ShapeType::bentConnector5, {"20000", "80000", "60000"}},
            {ShapeType::rightArrow, {"50000", "50000"}},
            {ShapeType::rightArrow, {"90000"}},
            {ShapeType::accentCallout1, {"50000"}},
            {ShapeType::wedgeRectCallout, {"-80000", "-10000"}},
            {ShapeType::wave, {"12500", "10000"}},
            {ShapeType::doubleWave, {"6250", "10000"}},
            {ShapeType::mathNotEqual, {"25000", "4200000"}},
            {ShapeType::mathNotEqual, {"50000"}},
        };
        for (const auto& entry : adjusted)
            list.append({QStringLiteral("adjusted"),
                         QStringLiteral("%1 %2").arg(QString::fromLatin1(DrawingProbe::kindNames[int(entry.type)]),
                                                     entry.adjust.join(QLatin1Char(' '))),
                         {outlined(entry.type, entry.adjust)}});

        // Each end alone at the head of a thin line and at the tail of a
        // thick one, whose ends grow with it; then the other roads to the
        // ends: curves, bent lines, custom paths, arcs and callout leaders.
        const LineEndType none = LineEndType::none;
        for (const auto& end : lineEnds) {
            list.append({QStringLiteral("lineends"), QStringLiteral("%1 head, 2 px").arg(QLatin1String(end.name)),
                         {ended(ShapeType::straightConnector1, end.type, none, 2)}});
            list.append({QStringLiteral("lineends"), QStringLiteral("%1 tail, 12 px").arg(QLatin1String(end.name)),
                         {ended(ShapeType::straightConnector1, none, end.type, 12)}});
        }
        DrawingItem round = ended(ShapeType::straightConnector1, none, LineEndType::triangle, 6);
        round.shape_property.line_property.cap = 0;
        list.append({QStringLiteral("lineends"), QStringLiteral("triangle tail, 6 px, round cap"), {round}});
        list.append({QStringLiteral("lineends"), QStringLiteral("triangle head, arrow tail, curved connector"),
                     {ended(ShapeType::curvedConnector3, LineEndType::triangle, LineEndType::arrow, 3)}});
        list.append({QStringLiteral("lineends"), QStringLiteral("oval head, stealth tail, bent connector"),
                     {ended(ShapeType::bentConnector3, LineEndType::oval, LineEndType::stealth, 3)}});
        DrawingItem custom = ended(ShapeType::customGeometry, LineEndType::arrow, LineEndType::diamond, 3);
        custom.shape_property.paths = {command(0, {{0, 0}}), command(1, {{96, 0}}), command(1, {{32, 96}}),
                                       command(1, {{128, 96}})};
        list.append({QStringLiteral("lineends"), QStringLiteral("arrow head, diamond tail, custom path"), {custom}});
        list.append({QStringLiteral("lineends"), QStringLiteral("diamond head, triangle tail, arc"),
                     {ended(ShapeType::arc, LineEndType::diamond, LineEndType::triangle, 3)}});
        DrawingItem leader = ended(ShapeType::borderCallout1, LineEndType::oval, LineEndType::arrow, 2);
        leader.shape_property.fill_style.fill_type = FillType::Solid;
        leader.shape_property.fill_style.color = DrawingProbe::styleColor(fillColor);
        list.append({QStringLiteral("lineends"), QStringLiteral("oval head, arrow tail, callout leader"), {leader}});
        return list;
    }();
    return all;
}

QString dataFolder()
{
    return TestSupport::dataDir() + QStringLiteral("/tst_drawingreferences");
}

QString sheetPath(const QString& sheet)
{
    return dataFolder() + QLatin1Char('/') + sheet + QStringLiteral(".png");
}

QString indexPath()
{
    return dataFolder() + QStringLiteral("/index.txt");
}

QRect cellRect(int cell)
{
    return QRect(QPoint((cell % columns) * cellSize.width(), (cell / columns) * cellSize.height()), cellSize);
}

QImage paint(const Reference& reference)
{
    return DrawingProbe::render(reference.items, QSizeF(cellSize));
}

// The pixels whose channels differ by more than the tolerance; both pictures
// are of one size in ARGB32.
int differingPixels(const QImage& a, const QImage& b, QImage* marked)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (p[x] == q[x])
                continue;
            const int most = qMax(qMax(qAbs(qRed(p[x]) - qRed(q[x])), qAbs(qGreen(p[x]) - qGreen(q[x]))),
                                  qMax(qAbs(qBlue(p[x]) - qBlue(q[x])), qAbs(qAlpha(p[x]) - qAlpha(q[x]))));
            if (most > channelTolerance) {
                ++count;
                if (marked)
                    marked->setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    return count;
}

// Kept, painted and the changed pixels in red over the painted picture, side
// by side, for a person to look at.
QString keepFailure(const QString& sheet, const QString& name, const QImage& kept, const QImage& painted,
                    const QImage& marked)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_drawingreferences-failed");
    QDir().mkpath(folder);
    QString file = sheet + QLatin1Char('-') + name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("_"));
    const QString path = folder + QLatin1Char('/') + file + QStringLiteral(".png");
    const int width = qMax(kept.width(), painted.width());
    QImage side(3 * width, qMax(kept.height(), painted.height()), QImage::Format_ARGB32);
    side.fill(Qt::gray);
    QPainter painter(&side);
    painter.drawImage(0, 0, kept);
    painter.drawImage(width, 0, painted);
    painter.drawImage(2 * width, 0, marked);
    painter.end();
    side.save(path);
    return path;
}

}

class TestDrawingReferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void indexNamesEveryCase();
    void matchesItsReference_data();
    void matchesItsReference();

private:
    bool writeReferences();

    QHash<QString, QImage> sheets;
    QStringList index;  // "sheet<TAB>name", one per cell in sheet order
};

bool TestDrawingReferences::writeReferences()
{
    QHash<QString, QList<QImage>> cells;
    QStringList sheetOrder;
    QString text = QStringLiteral("# sheet, cell, case: the cells of each sheet run left to right, %1 to a row, "
                                  "each %2 x %3 pixels\n")
                           .arg(columns).arg(cellSize.width()).arg(cellSize.height());
    for (const Reference& reference : references()) {
        const QImage image = paint(reference);
        if (image.size() != cellSize) {
            qWarning("%s painted past its cell", qPrintable(reference.name));
            return false;
        }
        if (!sheetOrder.contains(reference.sheet))
            sheetOrder.append(reference.sheet);
        text += QStringLiteral("%1\t%2\t%3\n").arg(reference.sheet).arg(cells[reference.sheet].size()).arg(reference.name);
        cells[reference.sheet].append(image);
    }
    QDir().mkpath(dataFolder());
    for (const QString& sheet : sheetOrder) {
        const QList<QImage>& list = cells.value(sheet);
        const int rows = (list.size() + columns - 1) / columns;
        QImage picture(columns * cellSize.width(), rows * cellSize.height(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        for (int cell = 0; cell < list.size(); ++cell)
            painter.drawImage(cellRect(cell).topLeft(), list.at(cell));
        painter.end();
        if (!picture.save(sheetPath(sheet), "PNG", 0))
            return false;
    }
    QFile file(indexPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) > 0;
}

void TestDrawingReferences::initTestCase()
{
    if (qEnvironmentVariableIntValue("TAVU_GOLDEN_UPDATE")) {
        QVERIFY2(writeReferences(), qPrintable(dataFolder()));
        qInfo("references written anew into %s", qPrintable(dataFolder()));
    }

    QFile file(indexPath());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(indexPath() + QStringLiteral(": TAVU_GOLDEN_UPDATE=1 writes it")));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 3);
        if (!sheets.contains(fields.at(0))) {
            const QImage sheet(sheetPath(fields.at(0)));
            QVERIFY2(!sheet.isNull(), qPrintable(sheetPath(fields.at(0))));
            sheets.insert(fields.at(0), sheet.convertToFormat(QImage::Format_ARGB32));
        }
        index.append(fields.at(0) + QLatin1Char('\t') + fields.at(2));
    }
}

// A case added or gone since the pictures were kept shows as a difference of
// the lists; the cells follow the order of the index.
void TestDrawingReferences::indexNamesEveryCase()
{
    QStringList cases;
    for (const Reference& reference : references())
        cases.append(reference.sheet + QLatin1Char('\t') + reference.name);
    for (const QString& name : cases)
        QVERIFY2(index.contains(name), qPrintable(QStringLiteral("no kept picture of %1").arg(name)));
    for (const QString& name : index)
        QVERIFY2(cases.contains(name), qPrintable(QStringLiteral("a kept picture of %1, no longer a case").arg(name)));
    QCOMPARE(index, cases);
}

void TestDrawingReferences::matchesItsReference_data()
{
    QTest::addColumn<int>("position");
    const QVector<Reference>& list = references();
    for (int i = 0; i < list.size(); ++i)
        QTest::newRow(qPrintable(list.at(i).sheet + QStringLiteral(": ") + list.at(i).name)) << i;
}

void TestDrawingReferences::matchesItsReference()
{
    QFETCH(int, position);
    const Reference& reference = references().at(position);

    // The cell within its sheet is its place among the index's cases of that sheet.
    int cell = 0;
    bool found = false;
    for (const QString& entry : qAsConst(index)) {
        if (entry == reference.sheet + QLatin1Char('\t') + reference.name) {
            found = true;
            break;
        }
        if (entry.startsWith(reference.sheet + QLatin1Char('\t')))
            ++cell;
    }
    QVERIFY2(found, qPrintable(QStringLiteral("no kept picture of %1: TAVU_GOLDEN_UPDATE=1 writes it").arg(reference.name)));
    const QImage sheet = sheets.value(reference.sheet);
    QVERIFY(sheet.rect().contains(cellRect(cell)));
    const QImage kept = sheet.copy(cellRect(cell));

    const QImage painted = paint(reference);
    QVERIFY(!painted.isNull());
    QVERIFY2(painted.size() == cellSize,
             qPrintable(QStringLiteral("%1 is painted %2 x %3, past its cell of %4 x %5")
                                .arg(reference.name).arg(painted.width()).arg(painted.height())
                                .arg(cellSize.width()).arg(cellSize.height())));

    QImage marked = painted;
    const int changed = differingPixels(kept, painted, &marked);
    if (changed > pixelTolerance) {
        const QString kept_at = keepFailure(reference.sheet, reference.name, kept, painted, marked);
        QFAIL(qPrintable(QStringLiteral("%1 differs from its kept picture in %2 pixels (at most %3 may); "
                                        "kept, painted and changed side by side: %4")
                                 .arg(reference.name).arg(changed).arg(pixelTolerance).arg(kept_at)));
    }
}

QTEST_MAIN(TestDrawingReferences)
#include "tst_drawingreferences.moc"
