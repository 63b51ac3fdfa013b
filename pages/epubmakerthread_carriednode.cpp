// The rewrite of the XHTML that Markdown documents carry into the book:
// headings, links, pictures and a few elements take the book's own form.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QVector>

#include "document/bookresource.h"
#include "document/leftoutpicture.h"
#include "document/paragraphproperty.h"
#include "document/supportfiletype.h"
#include "document/urlrules.h"
#include "reader/rawhtmlsanitizer.h"

namespace {

enum class TableSection { None, Head, Body };

// The section of the table cell met last. It outlives documents and runs on
// purpose: a table's cells see the last thead or tbody met before them.
TableSection table_section = TableSection::None;

void removeAllAttributes(QDomElement& element)
{
    const QDomNamedNodeMap attributes = element.attributes();
    QList<QDomAttr> list;
    for (int k = 0; k < attributes.count(); ++k)
        list.append(attributes.item(k).toAttr());
    for (const QDomAttr& attribute : qAsConst(list))
        element.removeAttributeNode(attribute);
}

BorderProperty singleBorder(double width)
{
    BorderProperty border;
    border.border_style.value = Document::BorderStyleType::Single;
    border.border_style.is_set = true;
    border.width = width;
    return border;
}

ParagraphProperty gothicProperty()
{
    ParagraphProperty property;
    property.gothic.value = true;
    property.gothic.is_set = true;
    return property;
}

}

bool EpubMakerThread::copyCarriedImage(QDomElement& element, const QString& source_folder, const QString& manuscript,
                                       int line)
{
    // Read as a browser reads it: blanks around it are no part of it.
    const QString src = UrlRules::asRead(element.attribute(QStringLiteral("src")));
    // Nothing is fetched: a picture from elsewhere, or of a kind books do not
    // carry, is shown as its words; the check's reason, when it made one,
    // follows the name.
    // Named as the author wrote it, where the author wrote it (md4c writes
    // the bytes of non-ASCII file names percent-encoded).
    const QString written = LeftOutPicture::isFromElsewhere(src) ? src : UrlRules::percentDecoded(src);
    const QString named = BookResource::namedAsWritten(written, manuscript, line);
    auto showAltText = [this, &element, &named](const QString& reason = QString()) {
        report(
                Document::ReportLevel::Warning,
                tr("Image not taken into the book, its alt text is shown instead: %1").arg(named) + reason);
        const QString alt = LeftOutPicture::text(element.attribute(QStringLiteral("alt")));
        removeAllAttributes(element);
        element.setTagName(QStringLiteral("span"));
        while (!element.firstChild().isNull())
            element.removeChild(element.firstChild());
        if (!alt.isEmpty())
            element.appendChild(element.ownerDocument().createTextNode(alt));
        return false;
    };
    const QString path = carriedPicturePath(src, source_folder);
    if (path.isEmpty())
        return showAltText();
    // Any path may be named, so only a real picture of a kind books carry
    // may come in.
    if (manuscriptPictureMissing(path, manuscript, line, written))
        return false;
    const BookResource picture = BookResource::picture(path);
    if (picture.verdict == BookResource::Verdict::NotCarried)
        return showAltText(picture.refusalReason());
    if (!picture.accepted()) {
        report(Document::ReportLevel::Error, picture.refusal(named, tr("Unreadable image file: %1")));
        return false;
    }
    reportCarriedPicture(picture, named);

    const QString name = placePicture(path, picture, ImageProperty()).name;
    if (name.isEmpty())
        return false;
    element.setAttribute(QStringLiteral("src"), QStringLiteral("..%1").arg(name));
    return true;
}

QString EpubMakerThread::carriedPicturePath(const QString& address, const QString& source_folder)
{
    const QString src = UrlRules::asRead(address);
    if (LeftOutPicture::isFromElsewhere(src))
        return QString();
    // md4c writes the bytes of non-ASCII names percent-encoded.
    const QString written = UrlRules::percentDecoded(src);
    if (QFileInfo(written).isRelative())
        return QStringLiteral("%1/%2").arg(source_folder, written);
    return written;
}

void EpubMakerThread::saveWrittenId(const QString& page_file, const QString& source_file, const QString& id)
{
    const QString fragment = QString::fromLatin1(QUrl::toPercentEncoding(id));
    saveBase2XhtmlHash(QStringLiteral("%1#%2").arg(page_file, fragment), source_file, id);
}

void EpubMakerThread::saveWrittenIds(const QDomNode& node, const QString& page_file, const QString& source_file)
{
    if (!node.isElement())
        return;
    QVector<QDomElement> below{node.toElement()};
    while (!below.isEmpty()) {
        const QDomElement element = below.takeLast();
        if (element.hasAttribute(QStringLiteral("id")))
            saveWrittenId(page_file, source_file, element.attribute(QStringLiteral("id")));
        for (QDomElement inner = element.firstChildElement(); !inner.isNull(); inner = inner.nextSiblingElement())
            below.append(inner);
    }
}

bool EpubMakerThread::manuscriptPictureMissing(const QString& path, const QString& manuscript, int line,
                                               const QString& written)
{
    // What BookResource counts as missing: nothing, a folder, a FIFO.
    if (QFileInfo(path).isFile())
        return false;
    // Named as the author wrote it, where the author wrote it.
    const QString named = written.isEmpty() ? path : written;
    const QString document = QDir::toNativeSeparators(manuscript);
    report(
            Document::ReportLevel::Error,
            line > 0 ? tr("Picture not found in %1, line %2: %3").arg(document, QString::number(line), named)
                     : tr("Picture not found in %1: %2").arg(document, named));
    return true;
}

QString EpubMakerThread::carriedHeadingText(const QDomNode& node, const QVector<QDomNode>& skipped)
{
    if (!skipped.isEmpty() && skipped.contains(node))
        return QString();
    if (node.isText() || node.isCDATASection())
        return node.toCharacterData().data();
    if (node.isElement()) {
        const QString tag = node.toElement().tagName();
        if (tag == QLatin1String("rt") || tag == QLatin1String("rp"))
            return QString();
    }
    QString text;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        text += carriedHeadingText(child, skipped);
    return text;
}

EpubMakerThread::CarriedSource EpubMakerThread::carriedSource(const QString& source_path)
{
    // Once per source while its blocks follow one another (a relative path
    // depends on the working folder, so it is not kept).
    thread_local QString known_path;
    thread_local CarriedSource known_source;
    if (source_path != known_path || QDir::isRelativePath(source_path)) {
        const QFileInfo info(source_path);
        known_source = CarriedSource{info.absoluteFilePath(), info.absolutePath()};
        known_path = source_path;
    }
    return known_source;
}

void EpubMakerThread::updateDomNode(const QDomNode& root, const QString& page_file, const QString& source_path,
                                    const QString& manuscript, const QList<int>& picture_lines)
{
    // The source's paths are worked out once for the whole tree, not per node.
    const CarriedSource source = carriedSource(source_path);
    CarriedPictures pictures;
    pictures.manuscript = manuscript.isEmpty() ? source_path : manuscript;
    pictures.lines = &picture_lines;
    rewriteCarried(root, page_file, source, pictures);
}

void EpubMakerThread::rewriteCarried(const QDomNode& root, const QString& page_file, const CarriedSource& source,
                                     CarriedPictures& pictures, const QVector<QDomElement>& open_headings)
{
    // Each node before its children, in document order; with a stack of
    // its own, as a chapter may nest deep. Each level keeps the sibling to
    // see next, taken before the node is rewritten.
    QVector<QDomNode> next_siblings;
    QDomNode node = root;
    while (true) {
        ++pictures.nodes;
        const QDomNode first_child = updateCarriedNode(node, page_file, source, pictures, open_headings);
        if (!first_child.isNull()) {
            next_siblings.append(first_child.nextSibling());
            node = first_child;
            continue;
        }
        while (!next_siblings.isEmpty() && next_siblings.last().isNull())
            next_siblings.removeLast();
        if (next_siblings.isEmpty())
            break;
        node = next_siblings.last();
        next_siblings.last() = node.nextSibling();
    }
    // Links made spans hold what a link may hold, a span may not.
    if (root.isElement())
        RawHtmlSanitizer::fitContentModel(root.toElement());
}

void EpubMakerThread::rewriteCarriedHeading(QDomElement& element, int level, const QString& page_file,
                                            const CarriedSource& source, const QString& words, const QString& entry)
{
    const QString written_id = element.attribute(QStringLiteral("id"));
    element.setAttribute(QStringLiteral("class"), level == 1   ? QStringLiteral("oo-midashi")
                                                  : level == 2 ? QStringLiteral("naka-midashi")
                                                               : QStringLiteral("ko-midashi"));
    ParagraphProperty property = gothicProperty();
    if (level <= 3) {
        property.font_size_percent = level == 1 ? 140 : level == 2 ? 120 : 110;
        property.font_size_percent_set = true;
    }
    addStyle(element, property, StyleType::Paragraph);
    const QString id = getNextTocId();
    element.setAttribute(QStringLiteral("id"), id);
    appendTocItem(page_file, entry, uint(level), id, false);
    saveBase2XhtmlHash(QStringLiteral("%1#%2").arg(page_file, id), source.file, words);
    if (!written_id.isEmpty()) {
        saveBase2XhtmlHash(QStringLiteral("%1#%2").arg(page_file, id), source.file, written_id);
        run.carried_heading_ids.insert(page_file + QLatin1Char('\n') + written_id, id);
    }
}

QDomNode EpubMakerThread::updateCarriedNode(const QDomNode& node, const QString& page_file, const CarriedSource& source,
                                            CarriedPictures& pictures, const QVector<QDomElement>& open_headings)
{
    // An id the manuscript's HTML gives is a place a link may reach, from
    // this manuscript or another; a heading's leads to the contents' id the
    // heading takes below.
    const QString written_id = node.isElement() ? node.toElement().attribute(QStringLiteral("id")) : QString();
    if (!written_id.isEmpty())
        saveWrittenId(page_file, source.file, written_id);
    if (!run.carried_references && node.isElement() && makesIdReference(node.toElement()))
        run.carried_references = true;

    if (node.isElement() && node.localName() == QLatin1String("a")
        && node.namespaceURI() == QLatin1String("http://www.w3.org/2000/svg")) {
        // A link in SVG: its address was judged when the page was
        // read; without links in the book it becomes the group that holds
        // the same content there.
        if (!make_setting.enable_hyper_link) {
            QDomElement element = node.toElement();
            const QString parent = node.parentNode().localName();
            const bool in_text = parent == QLatin1String("text") || parent == QLatin1String("tspan")
                                 || parent == QLatin1String("textPath");
            removeAllAttributes(element);
            element.setTagName(in_text ? QStringLiteral("tspan") : QStringLiteral("g"));
        }
        return node.firstChild();
    }

    if (node.isElement()) {
        QDomElement element = node.toElement();
        const QString tag = element.tagName();

        if (tag.size() == 2 && tag.at(0) == QLatin1Char('h') && tag.at(1) >= QLatin1Char('1')
            && tag.at(1) <= QLatin1Char('6')) {
            // Its text as it is before its children are rewritten.
            if (!open_headings.contains(element)) {
                const QString text = carriedHeadingText(element);
                rewriteCarriedHeading(element, tag.at(1).digitValue(), page_file, source, text,
                                      headingEntryText(element, text));
            }
        } else if (tag == QLatin1String("a") || tag == QLatin1String("area")) {
            if (element.hasAttribute(QStringLiteral("href"))) {
                const QString href = element.attribute(QStringLiteral("href"));
                const QString scheme = UrlRules::scheme(href);
                if (href.startsWith(QLatin1Char('#'))) {
                    const QString target =
                            source.file + QLatin1Char('#') + UrlRules::percentDecoded(href.mid(1));
                    const QString absolute = QFileInfo(target).absoluteFilePath();
                    element.setAttribute(QStringLiteral("href"), absolute);
                    run.link_targets.insert(absolute, UrlRules::percentDecoded(href));
                } else if (scheme.isEmpty()) {
                    const QString target = QStringLiteral("%1/%2").arg(source.folder,
                                                                       UrlRules::decodedPath(href, true));
                    const QString absolute = QFileInfo(target).absoluteFilePath();
                    element.setAttribute(QStringLiteral("href"), absolute);
                    run.link_targets.insert(absolute, UrlRules::percentDecoded(href));
                } else if (!make_setting.enable_hyper_link) {
                    removeAllAttributes(element);
                    element.setTagName(QStringLiteral("span"));
                } else if (!UrlRules::isAllowedScheme(scheme)) {
                    // Links that would run code or reach local files stay words.
                    report(Document::ReportLevel::Warning, tr("Link written as plain text: %1").arg(href));
                    removeAllAttributes(element);
                    element.setTagName(QStringLiteral("span"));
                } else {
                    // As every link's href holds its address: a stray "%" or
                    // a host in another script would make no URL.
                    element.setAttribute(QStringLiteral("href"), UrlRules::encoded(href));
                }
            }
        } else if (tag == QLatin1String("img")) {
            const int picture = pictures.met++;
            const int line = picture < pictures.lines->size() ? pictures.lines->at(picture) : 0;
            copyCarriedImage(element, source.folder, pictures.manuscript, line);
        } else if (tag == QLatin1String("u")) {
            element.setTagName(QStringLiteral("span"));
            ParagraphProperty property;
            property.underline.value = true;
            property.underline.is_set = true;
            addStyle(element, property, StyleType::Run);
        } else if (tag == QLatin1String("pre")) {
            ParagraphProperty property;
            property.background_color = QColor(QStringLiteral("#eeeeee"));
            addStyle(element, property, StyleType::Paragraph);
        } else if (tag == QLatin1String("code")) {
            ParagraphProperty property = gothicProperty();
            property.color = QColor(QStringLiteral("#000000"));
            const QDomElement parent = element.parentNode().toElement();
            if (parent.isNull() || parent.tagName() != QLatin1String("pre"))
                property.background_color = QColor(QStringLiteral("#eeeeee"));
            addStyle(element, property, StyleType::Run);
        } else if (tag == QLatin1String("blockquote")) {
            ParagraphProperty property = gothicProperty();
            property.border_left = singleBorder(2.0);
            property.border_left.color = QColor(QStringLiteral("#7f7f7f"));
            addStyle(element, property, StyleType::Paragraph);
        } else if (tag == QLatin1String("hr")) {
            ParagraphProperty property;
            property.border_bottom = singleBorder(1.0);
            addStyle(element, property, StyleType::Paragraph);
            element.setTagName(QStringLiteral("p"));
        } else if (tag == QLatin1String("th") || tag == QLatin1String("td")) {
            const QString align = element.attribute(QStringLiteral("align"));
            if (!align.isEmpty()) {
                ParagraphProperty property = gothicProperty();
                if (align == QLatin1String("left"))
                    property.alignment = Document::AlignmentType::Left;
                else if (align == QLatin1String("center"))
                    property.alignment = Document::AlignmentType::Center;
                else if (align == QLatin1String("right"))
                    property.alignment = Document::AlignmentType::Right;
                if (table_section == TableSection::Head)
                    property.border_bottom = singleBorder(2.0);
                else
                    property.border_top = singleBorder(1.0);
                addStyle(element, property, StyleType::Paragraph);
                element.removeAttribute(QStringLiteral("align"));
            }
        } else if (tag == QLatin1String("table")) {
            addStyleTable(element, ParagraphProperty());
        } else if (tag == QLatin1String("thead")) {
            table_section = TableSection::Head;
        } else if (tag == QLatin1String("tbody")) {
            table_section = TableSection::Body;
        }
    }

    return node.firstChild();
}
