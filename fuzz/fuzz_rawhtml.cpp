// The raw-HTML step of the Markdown reader on arbitrary HTML: the first byte
// picks the road (a body fragment, a whole document through the HTML5
// parser, or a tree the XML parser read and that is cleaned in place), the
// rest is the HTML. Whatever comes in, the page written from the result
// must be well-formed namespaced XML holding nothing that runs, loads or
// leaves the book.

#include <QDomDocument>
#include <QSet>
#include <QXmlStreamReader>

#include "epub/epubmakerthread.h"
#include "fuzzinput.h"
#include "fuzzsupport.h"
#include "pages/styleattributereading.h"
#include "platform/qdomdocumentcompat.h"
#include "reader/rawhtmlsanitizer.h"
#include "workeraccess.h"

namespace {

const char kHead[] = "<html><head><title></title></head><body>";
const char kTail[] = "</body></html>";

// A scheme as the URL standard reads one: an ASCII letter, then letters,
// digits, "+", "-" or ".", then a colon.
QString schemeOf(const QString& url)
{
    const QString trimmed = url.trimmed();
    const int colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon < 2 || !(trimmed.at(0).unicode() < 0x80 && trimmed.at(0).isLetter()))
        return QString();
    for (int k = 0; k < colon; ++k) {
        const QChar c = trimmed.at(k);
        if (!(c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-')
                                     || c == QLatin1Char('.'))))
            return QString();
    }
    return trimmed.left(colon).toLower();
}

// Reads the page back as a reading system would and checks what it holds.
void checkPage(const QDomElement& body)
{
    QDomDocument page;
    QDomElement html = page.createElement(QStringLiteral("html"));
    html.setAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/1999/xhtml"));
    html.setAttribute(QStringLiteral("xmlns:epub"), QStringLiteral("http://www.idpf.org/2007/ops"));
    page.appendChild(html);
    QDomElement div = page.createElement(QStringLiteral("div"));
    html.appendChild(div);
    for (QDomNode child = body.firstChild(); !child.isNull(); child = child.nextSibling())
        div.appendChild(page.importNode(child, true));
    const QString text = EpubMakerThreadAccess::serializePage(page);

    static const QSet<QString> banned = { QStringLiteral("script"), QStringLiteral("style"),
                                          QStringLiteral("iframe"), QStringLiteral("object"),
                                          QStringLiteral("embed"), QStringLiteral("form"),
                                          QStringLiteral("foreignObject"), QStringLiteral("meta"),
                                          QStringLiteral("link"), QStringLiteral("base"),
                                          QStringLiteral("set"), QStringLiteral("animate") };
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        FUZZ_CHECK(depth <= RawHtmlSanitizer::kMaxDepth + 8);
        FUZZ_CHECK(!banned.contains(reader.name().toString()));
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            const QString name = attribute.name().toString().toLower();
            FUZZ_CHECK(!name.startsWith(QLatin1String("on")));
            if (name == QLatin1String("href") || name == QLatin1String("src") || name == QLatin1String("poster")
                || name == QLatin1String("cite") || name == QLatin1String("formaction")) {
                QString url = attribute.value().toString();
                url.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
                const QString scheme = schemeOf(url);
                FUZZ_CHECK(scheme.isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https")
                           || scheme == QLatin1String("mailto"));
            }
            // A style kept is one the CSS reading reads whole, with nothing
            // that EPUB forbids or that runs.
            if (name == QLatin1String("style")) {
                for (const RawHtmlSanitizer::StylePart& part : StyleAttributeReading::read(attribute.value().toString()))
                    FUZZ_CHECK(part.kind == RawHtmlSanitizer::StylePart::Address);
            }
        }
    }
    FUZZ_CHECK(!reader.hasError());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const quint64 road = FuzzInput::takeSwitches(bytes, 2);
    RawHtmlSanitizer sanitizer;
    sanitizer.setStyleReading(&StyleAttributeReading::read);
    QDomDocument doc;
    QDomElement body;
    switch (road & 3) {
    case 0:
        body = sanitizer.parseFragment(QString::fromUtf8(bytes), doc);
        break;
    case 1: {
        const QByteArray html = QByteArray(kHead) + bytes + kTail;
        if (sanitizer.parseDocument(html, doc))
            body = doc.documentElement().firstChildElement(QStringLiteral("body"));
        // The same read a run at a time, as a large chapter is: each run a
        // page fit for a book, taking up the elements the one before left open.
        RawHtmlSanitizer runs;
        runs.setStyleReading(&StyleAttributeReading::read);
        if (!body.isNull() && runs.beginDocument(html, 64)) {
            QDomDocument part;
            int open_before = 0;
            int open_after = 0;
            int left_open = 0;
            while (runs.nextRun(part, &open_before, &open_after)) {
                FUZZ_CHECK(open_before == left_open);
                left_open = open_after;
                checkPage(part.documentElement().firstChildElement(QStringLiteral("body")));
            }
            FUZZ_CHECK(left_open == 0);
        }
        break;
    }
    default: {
        // As the Markdown reader reads md4c's output: XML first.
        const QByteArray html = QByteArray(kHead) + bytes + kTail;
        QDomDocumentCompat xml;
        if (!xml.setContent(html, true))
            return 0;
        body = xml.documentElement().firstChildElement(QStringLiteral("body"));
        if (body.isNull())
            return 0;
        sanitizer.sanitize(body);
        sanitizer.locate(html);
        checkPage(body);
        return 0;
    }
    }
    if (body.isNull()) {
        FUZZ_CHECK(!sanitizer.errorMessage().isEmpty());
        return 0;
    }
    for (const RawHtmlSanitizer::Finding& finding : sanitizer.findings())
        FUZZ_CHECK(finding.line >= 1);
    checkPage(body);
    return 0;
}
