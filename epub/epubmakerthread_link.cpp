// The link pass: once every page exists, the placeholders and source paths
// that the page writers left in links become references between pages.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include <memory>

#include <vector>

#include "document/tools.h"
#include "document/urlrules.h"
#include "document/workerpool.h"
#include "epub/pagereferences.h"
#include "epub/stylesheetreading.h"
#include "platform/qdomdocumentcompat.h"
#include "reader/rawhtmlsanitizer.h"

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QXmlInputSource>
#include <QXmlSimpleReader>
QT_WARNING_POP

namespace {

const QString kPlaceholder = QStringLiteral("XHTML_FILE#");

// Attributes that only a link may carry.
const QStringList kLinkAttributes = {
    QStringLiteral("href"),   QStringLiteral("xlink:href"), QStringLiteral("rel"),
    QStringLiteral("target"), QStringLiteral("hreflang"),   QStringLiteral("type"),
    QStringLiteral("download"), QStringLiteral("ping"),     QStringLiteral("media"),
    QStringLiteral("referrerpolicy"),
};

bool insideSvg(const QDomElement& element)
{
    for (QDomNode node = element.parentNode(); node.isElement(); node = node.parentNode()) {
        if (node.toElement().tagName() == QLatin1String("svg"))
            return true;
    }
    return false;
}

// A link that leads nowhere becomes plain text. SVG has no span, so an
// image-map area keeps its a and its title and only loses where it pointed.
void unlink(QDomElement& element)
{
    for (const QString& name : kLinkAttributes)
        element.removeAttribute(name);
    if (!insideSvg(element)) {
        element.removeAttribute(QStringLiteral("xlink:title"));
        element.setTagName(QStringLiteral("span"));
        // A link may hold blocks, a span may not.
        RawHtmlSanitizer::fitContentModel(element);
    }
}

// Whether the link pass would leave every link of a page as it is, judged
// from the page's text: each a has content and an href a reading system may
// follow that no page was made from. Anything less plain (no href, a
// reference, an entity, an empty or unusual tag) is left to the full pass.
bool linksStayAsTheyAre(const QString& text, const QHash<QString, QString>& base2xhtml)
{
    static const QRegularExpression tag(QStringLiteral("<a(?=[\\s/>])((?:[^>\"']|\"[^\"]*\"|'[^']*')*)>"));
    static const QRegularExpression attribute(QStringLiteral("\\s+([^\\s=/>]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    QRegularExpressionMatchIterator links = tag.globalMatch(text);
    while (links.hasNext()) {
        const QRegularExpressionMatch link = links.next();
        const QString attributes = link.captured(1);
        // An a with nothing but white space in it is given content by the full pass.
        int next = link.capturedEnd(0);
        while (next < text.size() && text.at(next).isSpace())
            ++next;
        if (attributes.endsWith(QLatin1Char('/')) || text.midRef(next, 4) == QLatin1String("</a>"))
            return false;
        QString href;
        int end = 0;
        QRegularExpressionMatch pair = attribute.match(attributes, 0, QRegularExpression::NormalMatch,
                                                       QRegularExpression::AnchoredMatchOption);
        for (; pair.hasMatch(); pair = attribute.match(attributes, end, QRegularExpression::NormalMatch,
                                                       QRegularExpression::AnchoredMatchOption)) {
            end = pair.capturedEnd(0);
            const QString name = pair.captured(1);
            if (name == QLatin1String("xlink:href"))
                return false;
            if (name == QLatin1String("href"))
                href = pair.capturedLength(2) > 0 || pair.capturedStart(3) < 0 ? pair.captured(2) : pair.captured(3);
        }
        if (attributes.midRef(end).trimmed().size() > 0)
            return false;
        if (href.isEmpty() || href.contains(QLatin1Char('&')) || href.startsWith(kPlaceholder)
            || base2xhtml.contains(href))
            return false;
        if (!UrlRules::isFollowable(href))
            return false;
    }
    return true;
}

// Only links change in the link pass: a page without any, or whose links
// all stay, needs no parse.
// Whether a page holds a link at all, from its bytes.
bool pageHasLinks(const QByteArray& bytes)
{
    return Tools::containsBytes(bytes, "<a ") || Tools::containsBytes(bytes, "<a>");
}

bool pageNeedsLinkPass(const QString& path, const QHash<QString, QString>& base2xhtml)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return !linksStayAsTheyAre(QString::fromUtf8(file.readAll()), base2xhtml);
}

// The ids the Word reader draws for its bookmarks and notes (Tools::uuid):
// no name a reader would know.
bool internalId(const QString& key)
{
    static const QRegularExpression id(QStringLiteral("^FUUID\\d{8}$"));
    return id.match(key).hasMatch();
}

// The references of a parsed page, as PageReferences reads them from bytes.
void collectReferences(const QDomElement& element, QStringList& references)
{
    for (const QString& name : {QStringLiteral("src"), QStringLiteral("href"), QStringLiteral("xlink:href")}) {
        if (element.hasAttribute(name))
            references << element.attribute(name);
    }
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        collectReferences(child, references);
}

void collectIds(const QDomElement& element, QSet<QString>& ids)
{
    if (element.hasAttribute(QStringLiteral("id")))
        ids.insert(element.attribute(QStringLiteral("id")));
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        collectIds(child, ids);
}

}

void EpubMakerThread::updateBookmarkLink()
{
    const QDir folder(QStringLiteral("%1/xhtml").arg(run.item_folder));
    const QStringList names = folder.entryList(QDir::Files | QDir::NoDotAndDotDot);
    // Which pages the full pass must parse: a page without a link is seen
    // from its bytes, here; one with links is judged from its text, on every
    // core. Most books have few or none, and a book of pictures has no page
    // with a link, so nothing is queued behind its pictures still deflated.
    // The same read gives the files each page refers to, checked once the
    // book is whole (checkBookReferences).
    std::vector<char> needs_pass(size_t(names.size()), 0);
    std::vector<QStringList> references(size_t(names.size()));
    {
        QVector<int> with_links;
        for (int i = 0; i < names.size(); ++i) {
            QFile page(QStringLiteral("%1/xhtml/%2").arg(run.item_folder, names.at(i)));
            if (!page.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = page.readAll();
            page.close();
            references[size_t(i)] = PageReferences::scan(bytes);
            if (pageHasLinks(bytes))
                with_links.append(i);
        }
        const QHash<QString, QString>& bases = run.base2xhtml_hash;
        WorkerPool::current().forEach(with_links.size(), [&](int k) {
            const int i = with_links.at(k);
            const QString path = QStringLiteral("%1/xhtml/%2").arg(run.item_folder, names.at(i));
            needs_pass[size_t(i)] = pageNeedsLinkPass(path, bases);
        });
    }
    for (int i = 0; i < names.size(); ++i) {
        if (!needs_pass[size_t(i)])
            continue;
        const QString& name = names.at(i);
        const QString path = QStringLiteral("%1/xhtml/%2").arg(run.item_folder, name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));

        QDomDocumentCompat doc;
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
        QXmlInputSource source;
        source.setData(text);
        QXmlSimpleReader reader;
        // Names as written: "xlink:href" and "epub:type" keep their prefixes,
        // namespace declarations stay plain attributes.
        reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
        QString message;
        int line = 0;
        int column = 0;
        const bool parsed = doc.setContent(&source, &reader, &message, &line, &column);
QT_WARNING_POP
        if (!parsed)
            continue;

        if (updatePageLinks(doc, name)) {
            // The reader hands the declaration back in its own quoting; a
            // rewritten page starts as every other page does.
            QDomNode declaration = doc.firstChild();
            if (declaration.isProcessingInstruction()
                && declaration.toProcessingInstruction().target() == QLatin1String("xml"))
                declaration.toProcessingInstruction().setData(
                        QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
            writeFile(path, DocumentItem(), doc);
        }
        // The page's links are what the pass made of them.
        QStringList& rewritten = references[size_t(i)];
        rewritten.clear();
        collectReferences(doc.documentElement(), rewritten);
    }
    for (int i = 0; i < names.size(); ++i) {
        for (const QString& reference : references[size_t(i)]) {
            if (!run.page_references.contains(reference))
                run.page_references.insert(reference, names.at(i));
        }
    }
}

bool EpubMakerThread::checkBookReferences()
{
    struct Made {
        QString reference;
        QString file;  // the file that makes it, below the item folder
        bool sheet;    // a style sheet's
    };
    std::vector<Made> made;
    for (auto it = run.page_references.cbegin(); it != run.page_references.cend(); ++it)
        made.push_back(Made{it.key(), QStringLiteral("xhtml/") + it.value(), false});
    // Written after the link pass; they lie in the item folder itself.
    for (const QString& name : {QStringLiteral("navigation-documents.xhtml"), QStringLiteral("standard.opf")}) {
        QFile file(QStringLiteral("%1/%2").arg(run.item_folder, name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QString& reference : PageReferences::scan(file.readAll()))
            made.push_back(Made{reference, name, false});
    }
    // A style sheet makes a reading system fetch what it names as surely as a page does.
    const QDir item_dir(run.item_folder);
    QStringList sheets;
    for (QDirIterator it(run.item_folder, {QStringLiteral("*.css")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        sheets << item_dir.relativeFilePath(it.next());
    sheets.sort();
    for (const QString& name : qAsConst(sheets)) {
        QFile file(item_dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const StyleSheetReading reading(QString::fromUtf8(file.readAll()));
        for (const StyleSheetReading::Reference& reference : reading.references())
            made.push_back(Made{UrlRules::asRead(reference.address), name, true});
    }

    const QString book_root = QDir::cleanPath(QFileInfo(run.output_folder).absoluteFilePath()) + QLatin1Char('/');
    const QString item_root = QDir::cleanPath(QFileInfo(run.item_folder).absoluteFilePath());
    QHash<QString, bool> held;  // each file looked at once
    bool whole = true;
    for (const Made& reference : made) {
        const QString folder = QFileInfo(QStringLiteral("%1/%2").arg(item_root, reference.file)).absolutePath();
        const QString target = PageReferences::target(reference.reference, folder);
        if (target.isEmpty())
            continue;
        auto known = held.find(target);
        if (known == held.end()) {
            // An entry of the book: a file below its root; a link that leads
            // nowhere is none.
            known = held.insert(target, target.startsWith(book_root) && QFileInfo(target).isFile());
        }
        if (*known)
            continue;
        whole = false;
        const QString shown = target.startsWith(item_root + QLatin1Char('/')) ? target.mid(item_root.size() + 1)
                                                                              : reference.reference;
        report(Document::ReportLevel::Error,
               (reference.sheet ? tr("A style sheet refers to a file the book does not "
                                     "hold: %1 (%2)")
                                : tr("A page refers to a file the book does not hold: %1 (%2)"))
                   .arg(shown, reference.file));
    }
    return whole;
}

void EpubMakerThread::reportInvalidLink(const QDomElement& link, const QString& target, const QString& page_name)
{
    QString text = link.text().simplified();
    if (text.isEmpty())
        text = link.attribute(QStringLiteral("xlink:title")).simplified();
    const char* const without_target = QT_TR_NOOP("Found invalid link: \"%1\" (xhtml/%2)");
    const char* const with_target = QT_TR_NOOP("Found invalid link: \"%1\" to %2 (xhtml/%3)");
    // Each link that leads nowhere, whatever its text, target and page, is
    // a line of one kind: a manuscript may hold a hundred thousand.
    if (target.isEmpty())
        report(Document::ReportLevel::Warning, tr(without_target).arg(text, page_name),
               QLatin1String(without_target));
    else
        report(Document::ReportLevel::Warning, tr(with_target).arg(text, target, page_name),
               QLatin1String(with_target));
}

bool EpubMakerThread::updatePageLinks(QDomDocument& doc, const QString& page_name)
{
    const QString href_name = QStringLiteral("href");
    const QString xlink_name = QStringLiteral("xlink:href");
    const QDir page_folder(QFileInfo(QStringLiteral("%1/xhtml").arg(run.item_folder)).absoluteFilePath());
    const QString book_root = QDir::cleanPath(QFileInfo(run.item_folder).absoluteFilePath()) + QLatin1Char('/');
    QSet<QString> ids;
    collectIds(doc.documentElement(), ids);

    bool changed = false;
    // Renaming a to span would change a live list: take them all first.
    const QDomNodeList found = doc.elementsByTagName(QStringLiteral("a"));
    QList<QDomElement> links;
    for (int k = 0; k < found.count(); ++k)
        links.append(found.at(k).toElement());

    for (QDomElement element : qAsConst(links)) {
        const QString href = element.attribute(href_name);
        if (href.isEmpty()) {
            const QString x = element.attribute(xlink_name);
            if (x.startsWith(kPlaceholder)) {
                const QString key = QString(x).remove(kPlaceholder);
                const auto page = run.source_file_hash.constFind(key);
                if (page != run.source_file_hash.constEnd()) {
                    const QFileInfo target(QStringLiteral("%1%2").arg(run.item_folder, *page));
                    element.setAttribute(xlink_name, target.fileName());
                    const QString title = run.heading_text_hash.value(key);
                    element.setAttribute(QStringLiteral("xlink:title"),
                                         title.isEmpty() ? target.baseName() : title);
                } else {
                    reportInvalidLink(element, key, page_name);
                    unlink(element);
                }
                changed = true;
            }
        } else if (href.startsWith(kPlaceholder)) {
            const QString key = QString(href).remove(kPlaceholder);
            const auto page = run.anchor_file_hash.constFind(key);
            if (page != run.anchor_file_hash.constEnd()) {
                const QString file = QFileInfo(QStringLiteral("%1%2").arg(run.item_folder, *page)).fileName();
                element.setAttribute(href_name, QStringLiteral("%1#%2").arg(file, key));
            } else {
                reportInvalidLink(element, internalId(key) ? QString() : key, page_name);
                unlink(element);
            }
            changed = true;
        } else {
            const auto known = run.base2xhtml_hash.constFind(href);
            const QString scheme = UrlRules::scheme(href);
            bool resolved = true;
            if (known != run.base2xhtml_hash.constEnd()) {
                QString value = *known;
                const int hash = value.lastIndexOf(QLatin1Char('#'));
                if (value.startsWith(page_name) && hash >= 0)
                    value = value.mid(hash);
                element.setAttribute(href_name, value);
                changed = true;
            } else if (!scheme.isEmpty()) {
                // Only addresses a reading system may follow stay links.
                resolved = UrlRules::isFollowable(href);
            } else if (!QFileInfo(href).isRelative()) {
                // A source path that no page was made from leads nowhere.
                resolved = false;
            } else if (href.startsWith(QLatin1Char('#'))) {
                resolved = ids.contains(UrlRules::percentDecoded(href.mid(1)));
            } else {
                // A reference to a file must find that file in the book.
                const QString path = UrlRules::decodedPath(href);
                const QString target = QDir::cleanPath(page_folder.absoluteFilePath(path));
                resolved = !path.isEmpty() && target.startsWith(book_root) && QFileInfo(target).isFile();
            }
            if (!resolved) {
                reportInvalidLink(element, run.link_targets.value(href, href), page_name);
                unlink(element);
                changed = true;
            }
        }

        if (!element.hasChildNodes()) {
            element.appendChild(doc.createElement(QStringLiteral("span")));
            changed = true;
        }
    }
    return changed;
}
