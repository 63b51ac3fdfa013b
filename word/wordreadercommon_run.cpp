// Runs: ruby, pictures, drawings, objects and alternate content; their text
// is read by WordRunText.
#include "wordreadercommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "document/documentreader.h"
#include "document/leftoutpicture.h"
#include "document/supportfiletype.h"
#include "document/textcleaner.h"
#include "wordruntext.h"
#include "wordxml.h"

using Document::ParagraphItemType;

namespace {

// Sorts items into three kinds: Nothing for marks, properties and empty text, which take no place
// among the words; Break for line and page breaks; and Something for the rest. endsInSomething and
// separateFromTextBox decide where a line break goes from these kinds alone.
enum class Shown { Nothing, Break, Something };

// What an item shows among the words of its paragraph.
Shown shown(const ParagraphItem& item)
{
    // Any type that is not listed here, such as Image or Drawing, falls to the default and counts
    // as something shown.
    switch (item.type) {
    case ParagraphItemType::Text:
        // An empty text item shows nothing, so the empty placeholder that finishParagraph appends
        // does not count as words.
        return item.text.isEmpty() ? Shown::Nothing : Shown::Something;
    case ParagraphItemType::Br:
    case ParagraphItemType::PageBreak:
        return Shown::Break;
    case ParagraphItemType::Property:
    case ParagraphItemType::RenderedPageBreak:
    case ParagraphItemType::SectionSeparator:
    case ParagraphItemType::BookmarkStart:
    case ParagraphItemType::BookmarkEnd:
    case ParagraphItemType::BookmarkLinkStart:
    case ParagraphItemType::BookmarkLinkEnd:
    case ParagraphItemType::HyperLinkStart:
    case ParagraphItemType::HyperLinkEnd:
        return Shown::Nothing;
    default:
        return Shown::Something;
    }
}

// Whether the last item of list that shows anything shows more than a break.
bool endsInSomething(const QList<ParagraphItem>& list)
{
    // Walks backward past items that show nothing. For example, [Text "a", Br, BookmarkEnd] skips
    // the BookmarkEnd, meets the Br and gives false. An empty list, or one holding only marks,
    // also gives false.
    for (int i = list.size() - 1; i >= 0; --i) {
        const Shown kind = shown(list.at(i));
        if (kind != Shown::Nothing)
            return kind == Shown::Something;
    }
    return false;
}

// A plain Br item with default properties. It sets a text box's words on a line of their own.
ParagraphItem lineBreak()
{
    ParagraphItem br;
    br.type = ParagraphItemType::Br;
    return br;
}

}

// The same property object is passed by reference to each child of the run in turn, so whatever
// one child sets on it reaches the children after it.
void WordReaderCommon::parseParagraphRunContent(const QDomElement& run, QList<ParagraphItem>& list)
{
    // Index of the first item this run adds: only those items are rescaled below, and items from
    // earlier runs keep their sizes.
    const int start = list.size();
    ParagraphProperty property;

    for (QDomElement child = run.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        parseRunChild(child, list, property);

    // Sizes of new runs relative to a paragraph that has a size of its own.
    if (list.size() >= 2 && list.first().type == ParagraphItemType::Property
            && list.first().property.font_size_percent != 100) {
        // The check on font_size and percent keeps both divisions away from zero.
        const ParagraphProperty& head = list.first().property;
        if (head.font_size != 0 && head.font_size_percent != 0) {
            for (int i = start; i < list.size(); ++i) {
                ParagraphItem& item = list[i];
                if (item.type != ParagraphItemType::Text || item.property.font_size_percent == 100)
                    continue;
                // Makes the size relative to the paragraph's own size. For example, with the head
                // at size 40 and 200%, a run at size 60 and 150% becomes 60*100/40 = 150 and
                // 150*100/200 = 75. Runs at 100% are left as they are.
                item.property.font_size = int(double(item.property.font_size * 100) / head.font_size);
                item.property.font_size_set = true;
                item.property.font_size_percent =
                        int(double(item.property.font_size_percent * 100) / head.font_size_percent);
                item.property.font_size_percent_set = true;
            }
        }
    }
}

// Records the list size before the child is read, so separateFromTextBox looks only at the items
// this child added.
void WordReaderCommon::parseRunChild(const QDomElement& child, QList<ParagraphItem>& list, ParagraphProperty& property)
{
    const int before = list.size();
    readRunChild(child, list, property);
    separateFromTextBox(list, before);
}

void WordReaderCommon::readRunChild(const QDomElement& child, QList<ParagraphItem>& list, ParagraphProperty& property)
{
    // parseRunText handles the plain text children and returns true for them. Every other child
    // goes by its local name, and a name with no branch is reported instead of read.
    if (WordRunText::parseRunText(child, list, property, &style_reader))
        return;
    const QString name = WordXml::localName(child);
    if (name == QLatin1String("ruby")) {
        parseParagraphRuby(child, list, property);
    } else if (name == QLatin1String("drawing")) {
        parseRunDrawing(child, list);
    } else if (name == QLatin1String("AlternateContent")) {
        parseAlternateContent(child, list, property);
    } else if (name == QLatin1String("pict")) {
        parseParagraphImage(child, list);
    } else if (name == QLatin1String("fldChar")) {
        parseParagraphFieldCharactor(child, list, property);
    } else if (name == QLatin1String("instrText")) {
        parseParagraphFieldCode(child, list);
    } else if (name == QLatin1String("footnoteReference")) {
        parseParagraphNote(child, list, true);
    } else if (name == QLatin1String("endnoteReference")) {
        parseParagraphNote(child, list, false);
    } else if (name == QLatin1String("object")) {
        parseParagraphObject(child, list);
    } else {
        reportCurrentTag(child);
    }
}

void WordReaderCommon::separateFromTextBox(QList<ParagraphItem>& list, int before)
{
    // A box read by this very call is not yet followed by anything.
    if (box_words_end < 0 || box_words_end > before)
        return;
    // box_words_end is the index just past a text box's words, set by parseParagraphImage. The
    // first added item that shows Something gets a line break before it, while a Break already
    // separates the words. Either way the mark is cleared. If the child added only items that show
    // nothing, the mark stays and the next child is checked.
    for (int i = before; i < list.size(); ++i) {
        const Shown kind = shown(list.at(i));
        if (kind == Shown::Nothing)
            continue;
        if (kind == Shown::Something) {
            // Before the marks (a link's start) that came after the box.
            int at = before;
            // Steps back over marks added after the box, but never into the box's words. For
            // example, with the box ending at 5, a before of 7 and two bookmark marks at 5 and 6,
            // the break goes in at 5.
            while (at > box_words_end && shown(list.at(at - 1)) == Shown::Nothing)
                --at;
            list.insert(at, lineBreak());
        }
        box_words_end = -1;
        return;
    }
}

// The figure reader fills a separate list, of which only the first item is used: as a whole
// painted drawing, or through appendDrawingItem for a plain picture. The box drawings read
// afterward can call back into this method.
void WordReaderCommon::parseRunDrawing(const QDomElement& drawing, QList<ParagraphItem>& list)
{
    QList<ParagraphItem> read;
    figure_reader.parseDrawing(drawing, read);
    // Shapes, groups and canvases are painted whole, as when wrapped.
    if (!read.isEmpty() && !WordFigureReader::isPlainPicture(read.first())) {
        // The whole shape takes the ratio of its size to the text area of the current section.
        calcCanvasRatio(read.first());
        list.append(read.first());
    } else {
        appendDrawingItem(read, list);
    }
    reportLeftOutGraphics(list);
    readBoxDrawings(list);
}

// pict elements go to the VML reader and all others to parseRunDrawing. Both append to the same
// list, after the drawing that held them.
void WordReaderCommon::readBoxDrawings(QList<ParagraphItem>& list)
{
    // Each may hold text boxes with drawings of their own: those follow it.
    for (const QDomElement& drawing : figure_reader.takeBoxDrawings()) {
        if (WordXml::is(drawing, "pict"))
            parseParagraphImage(drawing, list);
        else
            parseRunDrawing(drawing, list);
    }
}

void WordReaderCommon::parseAlternateContent(const QDomElement& element, QList<ParagraphItem>& list,
                                             ParagraphProperty& property)
{
    // A Choice branch is read only for its drawing. Any other branch has its children read as run
    // children, which share the run's property.
    const QDomElement branch = WordXml::alternateBranch(element);
    if (WordXml::is(branch, "Choice")) {
        // Shapes, groups and canvases are painted whole.
        const int before = list.size();
        figure_reader.parseDrawing(WordXml::firstChild(branch, QStringLiteral("drawing")), list);
        // The ratio is computed only when something was added and the last item added is a
        // Drawing.
        if (list.size() > before && list.last().type == ParagraphItemType::Drawing)
            calcCanvasRatio(list.last());
        reportLeftOutGraphics(list);
        readBoxDrawings(list);
        return;
    }
    // What Word shows where it does not know the choice: a picture for a
    // newer chart or ink, the character for an emoji.
    for (QDomElement child = branch.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        parseRunChild(child, list, property);
    reportUnreadAlternate(element);
}

void WordReaderCommon::appendDrawingItem(const QList<ParagraphItem>& drawing, QList<ParagraphItem>& list)
{
    // Only the first item and its first drawing item are used. An empty list or a non-drawing item
    // adds nothing.
    if (drawing.isEmpty() || drawing.first().type != ParagraphItemType::Drawing
            || drawing.first().drawing_items.isEmpty())
        return;
    const ParagraphItem& source = drawing.first();
    const DrawingFigure::DrawingItem& object = source.drawing_items.first();

    ParagraphItem item;
    if (object.type == DrawingFigure::DrawingItemType::Media) {
        item.type = ParagraphItemType::Multimedia;
        // For example, "clip.mp4" with a document_folder of "/docs" becomes "/docs/clip.mp4". URLs
        // and absolute paths stay as they are.
        item.media_path = object.media_source;
        // A file named without a folder lies beside the document, as in Markdown.
        if (!SupportFileType::isUrl(item.media_path) && QFileInfo(item.media_path).isRelative()
                && !document_folder.isEmpty())
            item.media_path = QDir(document_folder).absoluteFilePath(item.media_path);
    } else {
        item.type = ParagraphItemType::Image;
        item.link_url = object.media_source;
        // A picture left out of the book (linked, missing or of a kind books
        // do not carry, each reported) leaves its description in its place.
        if (object.picture.path.isEmpty()) {
            appendDescription(source.image_property.alt_text, list);
            return;
        }
    }
    item.image_path = object.picture.path;
    item.image_property.alt_text = source.image_property.alt_text;
    if (!object.shape_property.transforms.isEmpty()) {
        // Only the last transform gives the flips. The rotation is copied only when that transform
        // sets one, so otherwise the item keeps its default.
        const DrawingFigure::ShapeTransform& transform = object.shape_property.transforms.last();
        item.image_property.flip_horizontal = transform.flip_h;
        item.image_property.flip_vertical = transform.flip_v;
        if (transform.rotation.is_set)
            item.image_property.rotation = transform.rotation;
    }
    // The ratio is taken from the size copied over from the source item.
    item.drawing_size = source.drawing_size;
    calcCanvasRatio(item);
    list.append(item);
}

void WordReaderCommon::appendDescription(const QString& description, QList<ParagraphItem>& list)
{
    // When LeftOutPicture::text gives an empty string, no item is added at all.
    const QString shown = LeftOutPicture::text(description);
    if (shown.isEmpty())
        return;
    ParagraphItem item;
    item.type = ParagraphItemType::Text;
    item.text = shown;
    list.append(item);
}

void WordReaderCommon::calcCanvasRatio(ParagraphItem& item)
{
    // The width and height of the text area between the margins. For example, a page 600 wide with
    // margins of 50 on each side leaves 500, so a drawing 250 wide gets a width ratio of 0.5.
    const double width = current_section.page_size.width() - current_section.margins.left()
            - current_section.margins.right();
    const double height = current_section.page_size.height() - current_section.margins.top()
            - current_section.margins.bottom();
    // No page size, or margins that leave no room: no ratio.
    if (current_section.page_size.width() <= 0 || current_section.page_size.height() <= 0
            || width <= 0 || height <= 0)
        return;
    item.drawing_ratio = QSizeF(item.drawing_size.width() / width, item.drawing_size.height() / height);
}

void WordReaderCommon::parseParagraphRuby(const QDomElement& ruby, QList<ParagraphItem>& list,
                                          ParagraphProperty& property)
{
    // The callback reads the parts of the ruby as paragraph containers, so runs inside them go
    // through the same dispatch as any other runs of the paragraph.
    WordRunText::parseRuby(ruby, list, property, [this](const QDomElement& element, QList<ParagraphItem>& runs) {
        parseParagraphContainer(element, runs);
    });
}

void WordReaderCommon::parseParagraphImage(const QDomElement& pict, QList<ParagraphItem>& list, const QString& name)
{
    // A group's members are read as the drawing's own.
    for (const QDomElement& shape : WordFigureReader::vmlShapes(pict)) {
        // A text box's words stand at its place, apart from the words around
        // it as its lines stand apart from each other; the drawings in it
        // follow them on a line of their own.
        const QDomElement textbox = WordXml::firstChild(shape, QStringLiteral("textbox"));
        // The box's words are gathered apart from the list first, so that the break decisions can
        // look at them before they join it.
        if (!textbox.isNull()) {
            QList<ParagraphItem> words;
            figure_reader.parseVmlTextBox(textbox, words);
            QList<ParagraphItem> drawn;
            // Collects the drawings the figure reader holds after reading the box into a list of
            // their own. A break is put between them and the words only when the words end in
            // something shown.
            readBoxDrawings(drawn);
            if (!drawn.isEmpty()) {
                if (endsInSomething(words))
                    words.append(lineBreak());
                words.append(drawn);
            }
            if (!words.isEmpty()) {
                // A break before the box is needed only when the paragraph so far ends in
                // something shown, not in a break.
                if (endsInSomething(list))
                    list.append(lineBreak());
                list.append(words);
                // Marks the end of the box's words, so the next child that adds shown content gets
                // a line break before it.
                box_words_end = list.size();
            }
            reportLeftOutGraphics(list);
            continue;
        }
        if (!WordXml::is(shape, "shape"))
            continue;
        const QDomElement data = WordXml::firstChild(shape, QStringLiteral("imagedata"));
        if (data.isNull())
            continue;
        const QString id = WordXml::attribute(data, QStringLiteral("id"));
        const QString target = getDocumentRelsTargetPath(id);
        // The shown name comes from the image data's title, then the shape's alt, then the name
        // passed in.
        QString shown = WordXml::attribute(data, QStringLiteral("title"), WordXml::attribute(shape, QStringLiteral("alt")));
        if (shown.isEmpty())
            shown = name;
        if (target.isEmpty())
            figure_reader.tellUnreadTarget(id, shown);
        // An empty target gives an empty path without a call. A picture that acceptPicture turns
        // down also gives an empty path, and then the shape's cleaned alt text stands in its
        // place.
        const QString path = target.isEmpty() ? target : figure_reader.acceptPicture(target, shown, true);
        if (path.isEmpty()) {
            appendDescription(TextCleaner::label(WordXml::attribute(shape, QStringLiteral("alt"))).simplified(), list);
            continue;
        }
        ParagraphItem item;
        item.type = ParagraphItemType::Image;
        item.image_path = path;
        list.append(item);
    }
}

void WordReaderCommon::parseParagraphObject(const QDomElement& object, QList<ParagraphItem>& list)
{
    for (QDomElement child = object.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::localName(child) != QLatin1String("OLEObject"))
            continue;
        // A linked object's file lies outside the package: never read.
        const QString id = WordXml::attribute(child, QStringLiteral("id"));
        // An object is linked when its Type is Link or its relationship is external. It is
        // reported and skipped, and no preview is read for it.
        if (WordXml::attribute(child, QStringLiteral("Type")) == QLatin1String("Link")
                || document_rels.getRelationshipInfo(id).external) {
            reportLeftOut(WordLeftOut::Kind::LinkedObject, targetName(id));
            continue;
        }
        // Anything other than Carried falls back to the preview. The Told flag tells
        // parseObjectPreview whether the object was already reported.
        const ObjectResult result = parseParagraphOleObject(child, list);
        if (result != ObjectResult::Carried)
            parseObjectPreview(object, child, list, result == ObjectResult::Told);
    }
}

QString WordReaderCommon::getDocumentRelsTargetPath(const QString& id)
{
    const RelationshipInfo info = document_rels.getRelationshipInfo(id);
    // An external picture is reported and yields an empty path, which callers treat as a picture
    // left out.
    if (info.external && info.type == WordRelationshipsType::Image) {
        report(Document::ReportLevel::Warning,
               QCoreApplication::translate("WordReaderCommon", "A linked picture is left out of the book: %1").arg(info.target));
        return QString();
    }
    QString path = info.path;
    if (path.isEmpty())
        return QString();
    if (info.type == WordRelationshipsType::Image) {
        // The part name the content types know the picture by.
        const QString part_name = QLatin1Char('/') + QDir(package_root).relativeFilePath(path);
        WordContentTypeReader::convertToStandardExtension(&content_type_reader, WordContentType::Image,
                                                          part_name, path);
    }
    return path;
}

QString WordReaderCommon::trimmedChar(const QString& text, const QChar& c)
{
    // Removes at most one c from each end after trimming. For example, "  'abc' " with a quote
    // gives "abc". A lone "'" becomes empty after the first removal, and the isEmpty check stops
    // the chop.
    QString result = text.trimmed();
    if (result.startsWith(c))
        result.remove(0, 1);
    if (!result.isEmpty() && result.endsWith(c))
        result.chop(1);
    return result;
}
