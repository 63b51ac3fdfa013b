/*
 * Reads the drawings of a Word document (inline and anchored drawings, canvases, groups, shapes
 * and pictures) into ParagraphItem and DrawingItem values, and decides which pictures and media
 * may go into the book. The public setters hand Private the readers, folders and place callback it
 * consults. parseDrawing then walks down through drawing, inline or anchor, and graphicData to
 * canvases, shapes, pictures and groups; afterwards it folds group transforms, the effect-extent
 * room and the size limit into the items. acceptPicture, tellUnreadTarget and localMediumPath
 * check picture and media files. Warnings go out through messageReported, unless
 * holdPictureWarnings is set, in which case their reasons are gathered. The take methods hand over
 * lists that Private gathers and leave them empty.
 */
#include "wordfigurereader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>

#include "document/supportfiletype.h"
#include "document/textcleaner.h"
#include "document/tools.h"
#include "document/urlrules.h"
#include "word/figure/wordfigurereader_p.h"
#include "word/wordcontenttypereader.h"
#include "word/wordrelationshipsreader.h"
#include "word/wordxml.h"

using DrawingFigure::DrawingItem;
using DrawingFigure::DrawingItemType;

// Private gets this object so that it can emit messageReported through q.
WordFigureReader::WordFigureReader(QObject* parent)
    : QObject(parent)
    , d(new Private(this))
{
}

WordFigureReader::~WordFigureReader() = default;

void WordFigureReader::setDocumentRels(WordRelationshipsReader* rels)
{
    // Pointers are only stored. getDocumentRelsTarget and tellUnreadTarget check document_rels for
    // null, and without it they give no picture path and no warning.
    d->document_rels = rels;
}

void WordFigureReader::setStyleReader(WordStyleReader* style_reader)
{
    d->style_reader = style_reader;
}

void WordFigureReader::setSettingsReader(WordSettingsReader* settings_reader)
{
    d->settings_reader = settings_reader;
}

void WordFigureReader::setThemeReader(WordThemeReader* theme_reader)
{
    d->theme_reader = theme_reader;
}

void WordFigureReader::setContentType(WordContentTypeReader* content_type_reader)
{
    d->content_type_reader = content_type_reader;
}

void WordFigureReader::setTargetFolder(const QString& folder)
{
    d->target_folder = folder;
}

void WordFigureReader::setDocumentFolder(const QString& folder)
{
    d->document_folder = folder;
}

void WordFigureReader::setPlace(const std::function<QString()>& place)
{
    // The callback is called each time a warning is built, so every message names the place the
    // reading has reached at that moment.
    d->place = place;
}

void WordFigureReader::parseDrawing(const QDomElement& drawing, QList<ParagraphItem>& list)
{
    d->parseDrawing(drawing, list);
}

bool WordFigureReader::isPlainPicture(const ParagraphItem& drawing)
{
    // Exactly one item that is not a shape, which means a picture or a medium; such a drawing is
    // shown as the file itself rather than painted.
    return drawing.drawing_items.size() == 1 && drawing.drawing_items.first().type != DrawingItemType::Shape;
}

QList<WordFigureReader::LeftOutGraphic> WordFigureReader::takeLeftOutGraphics()
{
    QList<LeftOutGraphic> taken;
    // The swap empties Private's list in one step, so a second call returns an empty list.
    taken.swap(d->left_out_graphics);
    return taken;
}

QList<QDomElement> WordFigureReader::takeBoxDrawings()
{
    QList<QDomElement> taken;
    taken.swap(d->box_drawings);
    return taken;
}

QList<WordRunText::UnreadSymbol> WordFigureReader::takeUnknownSymbols()
{
    QList<WordRunText::UnreadSymbol> taken;
    taken.swap(d->unknown_symbols);
    return taken;
}

// Flattens VML groups depth-first in document order, and the group elements themselves are not
// returned: [A, group[B, C], D] gives A, B, C, D.
QList<QDomElement> WordFigureReader::vmlShapes(const QDomElement& pict)
{
    QList<QDomElement> shapes;
    // The last one pushed is taken first.
    QList<QDomElement> stack;
    // Children are pushed last to first, so the first child is popped first.
    for (QDomElement child = pict.lastChildElement(); !child.isNull(); child = child.previousSiblingElement())
        stack.append(child);
    while (!stack.isEmpty()) {
        const QDomElement shape = stack.takeLast();
        if (!WordXml::is(shape, "group")) {
            shapes.append(shape);
            continue;
        }
        for (QDomElement child = shape.lastChildElement(); !child.isNull(); child = child.previousSiblingElement())
            stack.append(child);
    }
    return shapes;
}

void WordFigureReader::parseVmlTextBox(const QDomElement& textbox, QList<ParagraphItem>& list)
{
    const QDomElement content = WordXml::firstChild(textbox, QStringLiteral("txbxContent"));
    QList<ParagraphItem> paragraphs;
    if (!content.isNull())
        d->parseTextBoxContent(content, paragraphs);
    d->box_descriptions.clear();
    // A line break between paragraphs that hold words; empty ones (as after
    // a table, or around a picture) leave none.
    bool words = false;
    bool next_paragraph = false;
    // A Property item opens a paragraph. [Prop, "a", Prop, Prop, "b"] gives "a", Br, "b"; a
    // leading Prop gives no Br, because no words have come yet.
    for (const ParagraphItem& item : qAsConst(paragraphs)) {
        if (item.type == Document::ParagraphItemType::Property) {
            next_paragraph = words;
            continue;
        }
        // Items other than text with words and line breaks are dropped; a Br that is kept also
        // counts as words for the next paragraph.
        if ((item.type != Document::ParagraphItemType::Text || item.text.isEmpty())
                && item.type != Document::ParagraphItemType::Br)
            continue;
        if (next_paragraph) {
            ParagraphItem br;
            br.type = Document::ParagraphItemType::Br;
            list.append(br);
            next_paragraph = false;
        }
        list.append(item);
        words = true;
    }
}

namespace {

// Whether an SVG refers to anything but its own parts: an href, a url() or
// an @import naming another file, a data address or a web address.
bool svgRefersOutside(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened, or one larger than the part limit, counts as referring
    // outside.
    if (!file.open(QIODevice::ReadOnly) || file.size() > WordXml::maxPartSize)
        return true;
    QDomDocument svg;
    if (!WordXml::parse(file.readAll(), false, svg))
        return true;  // what cannot be checked is not shown
    // Matches url( followed by anything but '#', a quote, a space or ')': url(#grad) passes, while
    // url('a.png') and url(http:...) do not.
    static const QRegularExpression outside_url(QStringLiteral("url\\(\\s*['\"]?\\s*[^#'\"\\s)]"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Every node is visited with an explicit stack, so deep nesting needs no recursion.
    QList<QDomNode> stack{svg.documentElement()};
    while (!stack.isEmpty()) {
        const QDomNode node = stack.takeLast();
        if (node.isElement()) {
            const QDomNamedNodeMap attributes = node.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                const QDomNode attribute = attributes.item(i);
                const QString value = attribute.nodeValue().trimmed();
                // The local name catches both href and xlink:href; an empty href counts as outside
                // too, since it does not start with '#'.
                if (WordXml::localName(attribute) == QLatin1String("href") && !value.startsWith(QLatin1Char('#')))
                    return true;
                if (outside_url.match(value).hasMatch())
                    return true;
            }
        } else if (node.isText() || node.isCDATASection()) {
            const QString text = node.nodeValue();
            if (outside_url.match(text).hasMatch() || text.contains(QLatin1String("@import"), Qt::CaseInsensitive))
                return true;
        }
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            stack.append(child);
    }
    return false;
}

}

// Returns the path when the picture may go in, or an empty string after a warning. A plain picture
// must be a file type the book carries; a painted one only needs a format QImageReader can read.
QString WordFigureReader::acceptPicture(const QString& path, const QString& name, bool plain)
{
    const QFileInfo info(path);
    const QString shown = name.isEmpty() ? info.fileName() : name;
    if (!info.isFile()) {
        d->warnPicture(shown, tr("the package does not hold its file %1").arg(info.fileName()));
        return QString();
    }
    const QByteArray suffix = info.suffix().toLower().toLatin1();
    const bool readable = plain ? SupportFileType::isSupportImageFile(path)
                                : QImageReader::supportedImageFormats().contains(suffix);
    // An SVG goes in only when it is painted and refers to nothing outside itself; svgz is never
    // accepted.
    if (!readable || suffix == "svg" || suffix == "svgz") {
        if (suffix == "svg" && !plain && !svgRefersOutside(path))
            return path;
        if (suffix == "svg" && !plain)
            d->warnPicture(shown, tr("the SVG picture refers to other files"));
        else
            // A declared type gives names such as "x-emf".
            d->warnPicture(shown, tr("%1 pictures are not carried, only JPEG and PNG pictures are")
                                          .arg(QString::fromLatin1(suffix.startsWith("x-") ? suffix.mid(2).toUpper()
                                                                                           : suffix.toUpper())));
        return QString();
    }
    return path;
}

bool WordFigureReader::tellUnreadTarget(const QString& id, const QString& name)
{
    // Returns true only when it has warned, which happens when the id has neither the external
    // flag nor a path and the relationships reader refused it.
    if (!d->document_rels || id.isEmpty())
        return false;
    const RelationshipInfo info = d->document_rels->getRelationshipInfo(id);
    if (info.external || !info.path.isEmpty())
        return false;
    // Such a target was refused when the relationships were read: nothing
    // outside the package is ever opened.
    const RelationshipInfo refused = d->document_rels->refusedRelationship(id);
    if (refused.id.isEmpty())
        return false;
    // One line tells of the picture: none again of its relationship.
    d->document_rels->markRefusedTold(id);
    const QString file = QFileInfo(refused.target).fileName();
    // missing_part chooses the wording: a file the package lacks, or a target outside the package.
    d->warnPicture(name.isEmpty() ? file : name,
                   refused.missing_part ? tr("the package does not hold its file %1").arg(file)
                                        : tr("its file %1 lies outside the package, and nothing outside it is read")
                                                  .arg(refused.target));
    return true;
}

QString WordFigureReader::localMediumPath(const QString& name, const QString& document_folder)
{
    // A web address is returned unchanged; parsePicture only records it as the media source.
    if (SupportFileType::isUrl(name))
        return name;
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // Refuses an empty name, a document without a folder, an absolute path, a drive letter, any
    // scheme, and any ".." segment: "clips\a.mp4" passes as "clips/a.mp4", while "C:\a.mp4" and
    // "../a.mp4" fail.
    if (relative.isEmpty() || document_folder.isEmpty() || relative.startsWith(QLatin1Char('/'))
            || drive.match(relative).hasMatch() || !UrlRules::scheme(relative).isEmpty()
            || relative.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QString();
    const QString folder = QFileInfo(document_folder).canonicalFilePath();
    const QString path = QDir(document_folder).absoluteFilePath(relative);
    // A link beside the document may lead anywhere: follow it and look.
    const QString real = QFileInfo(path).canonicalFilePath();
    // A file that does not exist has no canonical path and passes as the plain joined path; one
    // that does exist must resolve inside the folder. An empty folder means the document folder
    // itself does not exist.
    if (folder.isEmpty() || (!real.isEmpty() && !real.startsWith(folder + QLatin1Char('/'))))
        return QString();
    return path;
}

void WordFigureReader::holdPictureWarnings()
{
    d->holding_picture_warnings = true;
}

QStringList WordFigureReader::releasePictureWarnings()
{
    // Only the reasons were held, without the picture's name or place.
    d->holding_picture_warnings = false;
    QStringList held;
    held.swap(d->held_picture_warnings);
    return held;
}

void WordFigureReader::Private::warnPicture(const QString& name, const QString& reason)
{
    if (holding_picture_warnings) {
        held_picture_warnings.append(reason);
        return;
    }
    // Without a place callback the message leaves the place out.
    const QString message =
            place ? QCoreApplication::translate("WordFigureReader", "The picture \"%1\" in %2 is left out of the book: %3.")
                            .arg(name, place(), reason)
                  : QCoreApplication::translate("WordFigureReader", "The picture \"%1\" is left out of the book: %2.")
                            .arg(name, reason);
    emit q->messageReported(Document::ReportLevel::Warning, message);
}

QString WordFigureReader::Private::inTextBox() const
{
    return place ? QCoreApplication::translate("WordFigureReader", "in a text box in %1").arg(place())
                 : QCoreApplication::translate("WordFigureReader", "in a text box");
}

void WordFigureReader::Private::warnUnreadElement(const QDomElement& element)
{
    const QString message = WordXml::unreadElementMessage(element, inTextBox());
    if (!message.isEmpty())
        emit q->messageReported(Document::ReportLevel::Warning, message);
}

void WordFigureReader::Private::warnUnreadAlternate(const QDomElement& alternate)
{
    const QString message = WordXml::unreadAlternateMessage(alternate, inTextBox());
    if (!message.isEmpty())
        emit q->messageReported(Document::ReportLevel::Warning, message);
}

// Builds a painted drawing's text. A box holding "Hello", Br, "world" and a picture described
// "Logo" gives "Hello world Logo": each paragraph is simplified, a Br becomes a space, and each
// object's description follows its boxes.
QString WordFigureReader::Private::drawingText(const ParagraphItem& item)
{
    QStringList paragraphs;
    for (const DrawingItem& object : item.drawing_items) {
        QString current;
        for (const ParagraphItem& part : object.text_box) {
            if (part.type == Document::ParagraphItemType::Property) {
                if (!current.trimmed().isEmpty())
                    paragraphs.append(current.simplified());
                current.clear();
            } else if (part.type == Document::ParagraphItemType::Text) {
                current += part.text;
            } else if (part.type == Document::ParagraphItemType::Br) {
                current += QLatin1Char(' ');
            }
        }
        if (!current.trimmed().isEmpty())
            paragraphs.append(current.simplified());
        if (!object.description.isEmpty())
            paragraphs.append(object.description);
    }
    return paragraphs.join(QLatin1Char(' '));
}

QString WordFigureReader::Private::descriptionText(const QString& description)
{
    // A "movie::" description names a medium file, not words for the reader, so it gives no text.
    if (description.startsWith(QLatin1String("movie::")))
        return QString();
    return TextCleaner::label(description).simplified();
}

WordFigureReader::Private::Private(WordFigureReader* owner)
    : q(owner)
{
    // Private starts by filling its shape-type and line-end tables.
    initShapeType();
    initLineEndType();
}

void WordFigureReader::Private::parseDrawing(const QDomElement& drawing, QList<ParagraphItem>& list)
{
    ParagraphItem item;
    item.type = Document::ParagraphItemType::Drawing;
    // Graphics left out by this drawing are the ones after this index.
    const int left_out = left_out_graphics.size();
    for (QDomElement child = drawing.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("inline") || name == QLatin1String("anchor")) {
            const QDomElement properties = WordXml::firstChild(child, QStringLiteral("docPr"));
            // The name and description stay in Private while parseInline runs, so parsePicture and
            // leaveOutGraphic can see them. When there are several inline or anchor children, the
            // last one's values win.
            drawing_name = WordXml::attribute(properties, QStringLiteral("name"));
            drawing_description = descriptionText(WordXml::attribute(properties, QStringLiteral("descr")));
            parseInline(child, item.drawing_items, item.drawing_size);
        }
    }
    drawing_name.clear();
    const QString description = drawing_description;
    drawing_description.clear();
    if (item.drawing_items.isEmpty()) {
        picture_names.clear();
        // A chart or a diagram alone: its description is all that stays.
        if (left_out_graphics.size() > left_out)
            left_out_graphics[left_out].description = description;
        return;
    }
    // The author's description of the drawing is its text; a picture's own
    // stands in for a drawing that has none.
    if (WordFigureReader::isPlainPicture(item)) {
        // Shown as it is, a picture must be one a book carries.
        DrawingItem& picture = item.drawing_items.first();
        // The path has already passed the looser check in parsePicture; a drawing shown as its own
        // picture must also pass the stricter one.
        if (picture.type == DrawingItemType::Picture && !picture.picture.path.isEmpty())
            picture.picture.path = q->acceptPicture(picture.picture.path, picture_names.value(0), true);
        item.image_property.alt_text = description.isEmpty() ? picture.description : description;
    } else {
        // Painted into a picture, the words of its text boxes and the
        // descriptions of its pictures are its text.
        item.image_property.alt_text = description.isEmpty() ? drawingText(item) : description;
    }
    picture_names.clear();
    // Limiting comes after the alt text, so an oversized drawing keeps its text.
    limitDrawingSize(item);
    list.append(item);
}

void WordFigureReader::Private::parseInline(const QDomElement& element, QList<DrawingItem>& items, QSizeF& size)
{
    const int first = items.size();
    QDomElement effect;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("extent")) {
            // extent gives cx and cy in EMU, turned into pixels.
            size = QSizeF(emu2pixel(WordXml::attribute(child, QStringLiteral("cx"))),
                          emu2pixel(WordXml::attribute(child, QStringLiteral("cy"))));
        } else if (name == QLatin1String("effectExtent")) {
            effect = child;
        } else if (name == QLatin1String("graphic")) {
            const QDomElement data = WordXml::firstChild(child, QStringLiteral("graphicData"));
            if (!data.isNull())
                parseGraphicData(data, items);
        }
    }

    // Word leaves this room around the drawing for what is painted past its
    // box (outlines, line ends, callout tails): the drawing takes it, and
    // its objects move in by the left and top room.
    if (effect.isNull() || size.width() < 0 || size.height() < 0)
        return;
    auto room = [&effect](const char* side) {
        return qMax(0.0, emu2pixel(WordXml::attribute(effect, QString::fromLatin1(side))));
    };
    // Negative room counts as 0. With room of 2, 3, 4 and 1 pixels on the left, top, right and
    // bottom, the size grows by 6 x 4 and each object's first transform moves by (2, 3).
    const QPointF shift(room("l"), room("t"));
    size += QSizeF(shift.x() + room("r"), shift.y() + room("b"));
    if (shift.isNull())
        return;
    // Only the items added by this inline or anchor are moved; an item without a transform gets an
    // empty one to carry the shift.
    for (int i = first; i < items.size(); ++i) {
        QList<DrawingFigure::ShapeTransform>& transforms = items[i].shape_property.transforms;
        if (transforms.isEmpty())
            transforms.append(DrawingFigure::ShapeTransform());
        transforms.first().offset += shift;
    }
}

void WordFigureReader::Private::parseGraphicData(const QDomElement& graphicData, QList<DrawingItem>& items)
{
    // Only this graphic's items are folded: those of an earlier graphic of
    // the same drawing are done already.
    const int first = items.size();
    for (QDomElement child = graphicData.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("wpc"))
            parseWpc(child, items);
        else if (name == QLatin1String("wsp"))
            parseWsp(child, items);
        else if (name == QLatin1String("pic"))
            parsePicture(child, items);
        else if (name == QLatin1String("wgp"))
            parseWgp(child, items);
        else
            leaveOutGraphic(child, drawing_name);
    }
    scaleGroupItems(items, first);
}

void WordFigureReader::Private::parseWpc(const QDomElement& canvas, QList<DrawingItem>& items)
{
    // Children of a canvas other than these are skipped without a warning.
    for (QDomElement child = canvas.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("pic"))
            parsePicture(child, items);
        else if (name == QLatin1String("wsp"))
            parseWsp(child, items);
        else if (name == QLatin1String("wgp"))
            parseWgp(child, items);
        else if (name == QLatin1String("graphicFrame"))
            leaveOutFrame(child);
    }
}

void WordFigureReader::Private::parseWsp(const QDomElement& shape, QList<DrawingItem>& items)
{
    DrawingItem item;
    item.type = DrawingItemType::Shape;
    for (QDomElement child = shape.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("spPr"))
            parseShapeProperty(child, item.shape_property);
        else if (name == QLatin1String("style"))
            parseStyle(child, item.shape_style);
        else if (name == QLatin1String("txbx"))
            parseTextBox(child, item);
        else if (name == QLatin1String("bodyPr"))
            parseBodyProperty(child, item.body_property);
    }
    // Each wsp gives one Shape item, even when it has no children.
    items.append(item);
}

void WordFigureReader::Private::parsePicture(const QDomElement& pic, QList<DrawingItem>& items)
{
    DrawingItem item;
    item.type = DrawingItemType::Picture;
    QString picture_name;
    QString description;
    QString medium;
    for (QDomElement child = pic.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("blipFill")) {
            parseBlipFill(child, item);
        } else if (name == QLatin1String("spPr")) {
            parseShapeProperty(child, item.shape_property);
        } else if (name == QLatin1String("nvPicPr")) {
            const QDomElement properties = WordXml::firstChild(child, QStringLiteral("cNvPr"));
            picture_name = WordXml::attribute(properties, QStringLiteral("name"));
            // A picture standing for a sound or a film names it in its description.
            description = WordXml::attribute(properties, QStringLiteral("descr"));
            const QLatin1String marker("movie::");
            if (description.startsWith(marker)) {
                const QString file = description.mid(marker.size());
                // A medium is taken from the description only when its file name is of a supported
                // audio or video type.
                if (SupportFileType::isSupportAudioFile(file) || SupportFileType::isSupportVideoFile(file))
                    medium = file;
            }
        }
    }
    // A picture on its own goes by the drawing's name, the one Word shows.
    if (picture_name.isEmpty() || (!drawing_name.isEmpty() && WordXml::is(pic.parentNode(), "graphicData")))
        picture_name = drawing_name;
    if (!medium.isEmpty()) {
        // Only a medium beside the document, inside its folder, may go in.
        const QString source = WordFigureReader::localMediumPath(medium, document_folder);
        if (source.isEmpty()) {
            emit q->messageReported(Document::ReportLevel::Warning,
                                    QCoreApplication::translate("WordFigureReader",
                                                                "The medium \"%1\" of the picture \"%2\" is left out of the book: "
                                                                "a document names only files beside it, inside its folder.")
                                            .arg(medium, picture_name));
        } else {
            // A medium keeps any picture path that blipFill gave it, and that path is still
            // checked below.
            item.type = DrawingItemType::Media;
            item.media_source = medium;
        }
    }
    // A plain picture is checked once it is known to be one (parseDrawing).
    if (!item.picture.path.isEmpty())
        item.picture.path = q->acceptPicture(item.picture.path, picture_name, false);
    else if (item.type == DrawingItemType::Picture)
        q->tellUnreadTarget(WordXml::attribute(WordXml::firstChild(WordXml::firstChild(pic, QStringLiteral("blipFill")),
                                                                   QStringLiteral("blip")),
                                               QStringLiteral("embed")),
                            picture_name);
    // Names are appended in document order; parseDrawing uses the first one for a plain picture.
    picture_names.append(picture_name);
    item.description = descriptionText(description);
    items.append(item);
}

void WordFigureReader::Private::parseWgp(const QDomElement& group, QList<DrawingItem>& items)
{
    DrawingFigure::ShapeProperty group_property;
    for (QDomElement child = group.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        const int count = items.size();
        if (name == QLatin1String("grpSpPr"))
            parseShapeProperty(child, group_property);
        else if (name == QLatin1String("wsp"))
            parseWsp(child, items);
        else if (name == QLatin1String("pic"))
            parsePicture(child, items);
        else if (name == QLatin1String("grpSp"))
            parseWgp(child, items);
        else if (name == QLatin1String("graphicFrame"))
            leaveOutFrame(child);
        else
            continue;
        // Every member takes the group's transform in front of its own chain;
        // a group without one leaves its members' chains as they are.
        if (group_property.transforms.isEmpty())
            continue;
        for (int i = count; i < items.size(); ++i)
            items[i].shape_property.transforms.prepend(group_property.transforms.last());
    }
}

// Only items from first on are changed, and only those with a chain of at least two transforms.
void WordFigureReader::Private::scaleGroupItems(QList<DrawingItem>& items, int first)
{
    for (int i = first; i < items.size(); ++i) {
        DrawingFigure::ShapeProperty& property = items[i].shape_property;
        if (property.transforms.size() < 2)
            continue;
        double sx = 1;
        double sy = 1;
        // Each transform's offset and center are scaled by the product of the scales outside it;
        // its child_offset also includes its own scale. In [G scaled 2, S scaled 1], G's
        // child_offset doubles, then S's offset, center and child_offset double, and the rect
        // doubles.
        for (DrawingFigure::ShapeTransform& transform : property.transforms) {
            pointMultiple(transform.offset, sx, sy);
            pointMultiple(transform.center, sx, sy);
            sx *= transform.scale_x;
            sy *= transform.scale_y;
            pointMultiple(transform.child_offset, sx, sy);
        }
        property.rect.setSize(QSizeF(property.rect.width() * sx, property.rect.height() * sy));
    }
}

void WordFigureReader::Private::limitDrawingSize(ParagraphItem& item)
{
    // The largest extent anywhere in the drawing: the drawing's own and every
    // object's, since the renderer allocates images of both.
    double largest = qMax(item.drawing_size.width(), item.drawing_size.height());
    for (const DrawingItem& drawing_item : item.drawing_items) {
        const DrawingFigure::ShapeProperty& property = drawing_item.shape_property;
        largest = qMax(largest, qMax(property.size.width(), property.size.height()));
        largest = qMax(largest, qMax(property.rect.width(), property.rect.height()));
    }
    if (largest <= WordFigureReader::maxDrawingPixels)
        return;

    // If the largest extent is twice the limit, the factor is 0.5, and every size, position, path
    // point, radius and positive line width is halved.
    const double factor = WordFigureReader::maxDrawingPixels / largest;
    const QSizeF original = item.drawing_size;
    // A drawing size that is not positive stays as it is; the warning then reports the same
    // numbers twice.
    if (item.drawing_size.width() > 0 && item.drawing_size.height() > 0)
        item.drawing_size *= factor;
    for (DrawingItem& drawing_item : item.drawing_items) {
        DrawingFigure::ShapeProperty& property = drawing_item.shape_property;
        property.size *= factor;
        property.rect = QRectF(property.rect.topLeft() * factor, property.rect.size() * factor);
        for (DrawingFigure::ShapeTransform& transform : property.transforms) {
            transform.offset *= factor;
            transform.center *= factor;
            transform.child_offset *= factor;
        }
        for (DrawingFigure::CustomGeometoryPathItem& path : property.paths) {
            for (QPointF& point : path.points)
                point *= factor;
            path.path_size *= factor;
            path.arc_width_radius *= factor;
            path.arc_height_radius *= factor;
        }
        if (property.line_property.width > 0)
            property.line_property.width *= factor;
    }
    emit q->messageReported(Document::ReportLevel::Warning,
                            QCoreApplication::translate("WordFigureReader",
                                                        "A drawing of %1 x %2 pixels is too large; it is scaled down to %3 x %4 pixels.")
                            .arg(qRound64(original.width())).arg(qRound64(original.height()))
                            .arg(qRound64(item.drawing_size.width())).arg(qRound64(item.drawing_size.height())));
}

void WordFigureReader::Private::parseBlipFill(const QDomElement& blipFill, DrawingItem& item)
{
    for (QDomElement child = blipFill.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("blip")) {
            // An embed wins over a link; a picture with only a link gets no path.
            const QString embed = WordXml::attribute(child, QStringLiteral("embed"));
            const QString link = WordXml::attribute(child, QStringLiteral("link"));
            if (!embed.isEmpty())
                item.picture.path = getDocumentRelsTarget(embed);
            else if (!link.isEmpty())
                getDocumentRelsTarget(link); // only linked: reported, never read
            // An online video: the address of its player.
            const QDomElement video = WordXml::firstDescendant(child, "webVideoPr");
            const QString html = WordXml::attribute(video, QStringLiteral("embeddedHtml"));
            if (html.isEmpty())
                continue;
            QDomDocument player;
            if (!WordXml::parse(html.toUtf8(), false, player))
                continue;
            const QString source = player.documentElement().attribute(QStringLiteral("src"));
            // Only a web address is kept: anything else could name a local file.
            if (SupportFileType::isUrl(source) && QUrl(source, QUrl::StrictMode).isValid())
                item.media_source = source;
        } else if (name == QLatin1String("srcRect")) {
            parseRelativeRect(child, item.picture.src_rect);
        }
    }
}

void WordFigureReader::Private::parseRelativeRect(const QDomElement& element, DrawingFigure::RelativeRect& rect)
{
    // Each side of the crop is read separately; a side without an attribute goes through
    // percentage() as an empty string.
    rect.left = percentage(WordXml::attribute(element, QStringLiteral("l")));
    rect.top = percentage(WordXml::attribute(element, QStringLiteral("t")));
    rect.right = percentage(WordXml::attribute(element, QStringLiteral("r")));
    rect.bottom = percentage(WordXml::attribute(element, QStringLiteral("b")));
}

QString WordFigureReader::Private::getDocumentRelsTarget(const QString& id)
{
    if (!document_rels || id.isEmpty())
        return QString();
    const RelationshipInfo info = document_rels->getRelationshipInfo(id);
    // Only an external image is reported; other external targets give an empty path silently.
    if (info.external) {
        // A linked picture lives outside the package: it is neither read from
        // disk nor fetched.
        if (info.type == WordRelationshipsType::Image)
            emit q->messageReported(Document::ReportLevel::Warning,
                                    QCoreApplication::translate("WordFigureReader",
                                                                "A linked picture is left out of the book: %1")
                                    .arg(info.target));
        return QString();
    }
    // The relationships reader gives no path for a target outside the package.
    QString path = info.path;
    if (path.isEmpty())
        return QString();
    if (info.type == WordRelationshipsType::Image) {
        // The part name is built from the target (an absolute target as it is, any other under
        // target_folder, with . and .. removed) and handed to convertToStandardExtension together
        // with path.
        const QString part_name = QDir::cleanPath(info.target.startsWith(QLatin1Char('/'))
                                                  ? info.target : target_folder + info.target);
        WordContentTypeReader::convertToStandardExtension(content_type_reader, WordContentType::Image, part_name,
                                                          path);
    }
    return path;
}

double WordFigureReader::Private::emu2pixel(int emu)
{
    return Tools::emu2pixel(emu);
}

double WordFigureReader::Private::emu2pixel(const QString& text)
{
    // Text that is not a 32-bit integer counts as 0.
    return Tools::emu2pixel(text.toInt());
}

void WordFigureReader::Private::pointMultiple(QPointF& point, double sx, double sy)
{
    // Each axis is scaled by its own factor.
    point.setX(point.x() * sx);
    point.setY(point.y() * sy);
}

double WordFigureReader::Private::pt2pixel(double pt)
{
    return Tools::pt2pixel(pt);
}
