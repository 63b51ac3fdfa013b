// Build tool: renders one SVG drawing into a PNG of a given size.
// Usage: svg2png input.svg output.png width height
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtDebug>

#include <cstdio>

namespace {

// Builds run without a session: the missing runtime folder is no news.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    fprintf(stderr, "%s\n", qPrintable(message));
}

}

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietHandler);
    // Text in the drawings needs the font database, hence a GUI application,
    // but never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        qCritical("usage: svg2png input.svg output.png width height");
        return 2;
    }
    const QSize size(args.at(3).toInt(), args.at(4).toInt());
    QImageReader reader(args.at(1), "svg");
    reader.setScaledSize(size);
    const QImage drawing = reader.read();
    if (drawing.isNull()) {
        qCritical().noquote() << args.at(1) << ":" << reader.errorString();
        return 1;
    }
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.drawImage(0, 0, drawing);
    painter.end();
    if (!out.save(args.at(2), "PNG")) {
        qCritical().noquote() << "cannot write" << args.at(2);
        return 1;
    }
    return 0;
}
