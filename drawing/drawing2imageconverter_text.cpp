/*
 * Lays out a drawing shape's text box into lines and paints them inside the shape, less its body
 * insets. layoutShapeText walks the paragraph items and gathers text until a paragraph start or a
 * break. It hands each gathered text to calcTextLine, which cuts off one line at a time and places
 * it on a pitch from calcLineHeight. drawShapeText takes those lines, shifts them all by the body
 * anchor, and draws each with the font and pen it was laid out with. The painter's font and pen
 * carry the running format between these steps and are restored once the lines are drawn.
 */
#include "drawing2imageconverter_p.h"

#include <QFontMetricsF>
#include <QPainter>

#include "document/tools.h"

using namespace DrawingFigure;

Drawing2ImageConverter::Private::RenderTextItem::RenderTextItem(const QString& text, const QRectF& rect,
                                                               double line_top, double line_gap, int flags,
                                                               const QFont& font, const QPen& pen)
    : text(text)
    , rect(rect)
    , line_gap(line_gap)
    , line_top(line_top)
    , flags(flags)
    , font(font)
    , pen(pen)
{
}

// The shape's rectangle shrunk by the four body insets; insets larger than the shape leave a
// negative width or height.
QRectF Drawing2ImageConverter::Private::shapeTextRect(const DrawingItem& item)
{
    const QRectF& rect = item.shape_property.rect;
    const BodyProperty& body = item.body_property;
    return QRectF(rect.x() + body.left_inset, rect.y() + body.top_inset,
                  rect.width() - body.left_inset - body.right_inset,
                  rect.height() - body.top_inset - body.bottom_inset);
}

// Builds one RenderTextItem per line, in order, each holding the pitches of all lines before it
// (line_top) and the gap above its own glyphs (line_gap). Each item takes the painter's font and
// pen at the moment its text is flushed, so formatting read after a text still applies to it until
// a break or paragraph start comes; before any run the font is 10.5 pt.
QList<Drawing2ImageConverter::Private::RenderTextItem>
Drawing2ImageConverter::Private::layoutShapeText(const DrawingItem& item, QPainter& painter)
{
    const BodyProperty& body = item.body_property;
    const QColor style_color = item.shape_style.font_color.color;
    // The shape style's font colour is the starting pen; a run without a colour falls back to
    // black only when that style colour is unset.
    if (style_color.isValid())
        painter.setPen(QPen(QBrush(style_color), 1));

    QFont font;
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setPixelSize(int(Tools::pt2pixel(10.5)));

    const QRectF text_rect = shapeTextRect(item);
    QList<RenderTextItem> lines;
    // Running total of line pitches laid so far; it becomes each new line's line_top.
    double height = 0;
    // An empty text still takes a line: an empty paragraph's, or the one a break leaves open.
    auto layout = [&](const QString& text, int alignment) {
        painter.setFont(font);
        const int flags = alignment | (body.wrap_square ? int(Qt::TextWordWrap) : 0);
        QString rest = text;
        do {
            QRectF line_rect;
            QString line;
            QString remaining;
            calcTextLine(painter, text_rect, flags, rest, line_rect, line, remaining);
            // The line rect's top is the gap left under the pitch, so y plus height is the pitch
            // itself: with a pitch of 20 and a 16-high line, y is 4, height grows by 20, and the
            // next line's line_top is 20.
            lines.append(RenderTextItem(line, line_rect, height, line_rect.y(), flags, painter.font(),
                                        painter.pen()));
            height += line_rect.y() + line_rect.height();
            rest = remaining;
        } while (!rest.isEmpty());
    };

    QString collected;
    // A paragraph is open from its start, or its first words when no
    // paragraph start came before them; it ends with a line however empty.
    bool open = false;
    // Used only for text that comes before any paragraph start; later paragraphs carry no vertical
    // part, the vertical place coming from the body anchor.
    int alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    for (const ParagraphItem& entry : item.text_box) {
        // A paragraph start flushes the text gathered under the one before, then sets the
        // alignment; any alignment other than centre or right lays out left.
        if (entry.type == Document::ParagraphItemType::Property) {
            if (open) {
                layout(collected, alignment);
                collected.clear();
            }
            open = true;
            switch (entry.property.alignment) {
            case Document::AlignmentType::Center:
                alignment = Qt::AlignHCenter;
                break;
            case Document::AlignmentType::Right:
                alignment = Qt::AlignRight;
                break;
            default:
                alignment = Qt::AlignLeft;
                break;
            }
        } else if (entry.type == Document::ParagraphItemType::Text) {
            collected += entry.text;
            open = true;
        } else {
            // Only a break flushes; items of any other type are skipped without touching the font
            // or pen.
            if (entry.type == Document::ParagraphItemType::Br) {
                layout(collected, alignment);
                collected.clear();
                open = true;
            }
            // A break carries no formatting of its own.
            continue;
        }

        const ParagraphProperty& run = entry.property;
        // Every property or text item resets bold, so an unset bold goes back to normal weight,
        // while family and size stay from earlier runs when unset. Sizes are halved before the
        // point conversion, and the complex-script size is used only when no plain size is set.
        font.setWeight(run.bold.value ? 75 : 50);
        if (!run.font_name.isEmpty())
            font.setFamily(run.font_name);
        if (run.font_size_set)
            font.setPixelSize(int(Tools::pt2pixel(run.font_size / 2)));
        else if (run.font_size_cs_set)
            font.setPixelSize(int(Tools::pt2pixel(run.font_size_cs / 2)));

        if (run.color.isValid())
            painter.setPen(QPen(QBrush(run.color), 1));
        else if (!style_color.isValid())
            painter.setPen(QPen(QBrush(QColor(0, 0, 0)), 1));
    }
    // Flushes the last paragraph; a text box with neither a paragraph start nor text yields no
    // lines.
    if (open)
        layout(collected, alignment);
    return lines;
}

void Drawing2ImageConverter::Private::drawShapeText(const DrawingItem& item, QPainter& painter)
{
    if (item.text_box.isEmpty())
        return;
    const ShapeProperty& property = item.shape_property;
    const BodyProperty& body = item.body_property;

    // A mirrored shape would mirror its text too: turn it back so it reads.
    int flips = 0;
    for (const ShapeTransform& level : property.transforms)
        flips += (level.flip_h ? 1 : 0) + (level.flip_v ? 1 : 0);
    if (flips % 2 == 1) {
        const QPointF centre(property.rect.width() / 2, property.rect.height() / 2);
        painter.translate(centre);
        painter.scale(-1, 1);
        painter.translate(-centre);
    }

    const QPen saved_pen = painter.pen();
    const QFont saved_font = painter.font();
    const QList<RenderTextItem> lines = layoutShapeText(item, painter);
    const QRectF text_rect = shapeTextRect(item);
    // Total text height: the last line's line_top plus its rect's bottom, which is its pitch.
    const double height = lines.isEmpty() ? 0 : lines.last().line_top + lines.last().rect.bottom();

    double offset = 0;
    // Text taller than its box stays at the top. Otherwise a centre or bottom anchor shifts every
    // line, less the first line's gap, so the glyphs and not the gap above them are placed. With a
    // 100-high box and two lines of pitch 20 and gap 4, height is 40 and centring gives 50 - 20 -
    // 2 = 28.
    if (!lines.isEmpty() && height <= text_rect.height()) {
        if (body.anchor == Qt::AlignVCenter)
            offset = text_rect.height() / 2 - height / 2 - lines.first().line_gap / 2;
        else if (body.anchor == Qt::AlignBottom)
            offset = text_rect.height() - height - lines.first().line_gap;
    }

    for (const RenderTextItem& line : lines) {
        painter.setFont(line.font);
        painter.setPen(line.pen);
        // Each line is already cut to its width; wrapping it again would push
        // a character that stays on an overflowing line down onto the next one.
        const QRectF target(text_rect.x(), text_rect.y() + line.rect.y() + line.line_top + offset,
                            text_rect.width(), line.rect.height());
        painter.drawText(target, line.flags & ~int(Qt::TextWordWrap), line.text);
    }

    // Restores the pen and font that layoutShapeText and the line loop changed.
    painter.setFont(saved_font);
    painter.setPen(saved_pen);
}

// Cuts the first line off text: lineText gets it, rest gets what is left, and lineRect gets its
// bounds moved so its bottom sits at the line pitch, its top being the gap above. Without word
// wrap, or when the whole text fits, the text is one line.
void Drawing2ImageConverter::Private::calcTextLine(QPainter& painter, const QRectF& textRect, int flags,
                                                   const QString& text, QRectF& lineRect, QString& lineText,
                                                   QString& rest)
{
    const QFontMetricsF metrics(painter.font());
    lineRect = metrics.boundingRect(text);
    // An empty line stands as tall as a written one, so the text is centred
    // and anchored with it.
    if (text.isEmpty())
        lineRect.setHeight(metrics.height());
    lineText.clear();
    rest.clear();
    const double line_height = calcLineHeight(metrics);

    if (!(flags & Qt::TextWordWrap) || textRect.width() >= lineRect.width()) {
        lineText = text;
        lineRect.moveTop(line_height - lineRect.height());
        return;
    }

    // Measures ever longer prefixes until one is wider than the box, then ends the line after the
    // last character isNoneCrChar rejects. When there is no such character it ends just before the
    // overflowing one. For "ab cd" overflowing at c, the line is "ab ". Each prefix is measured
    // anew, so the cost grows with the square of the length.
    int length = -1;
    int last_break = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (!isNoneCrChar(text.at(i)))
            last_break = i;
        const double width = metrics.boundingRect(textRect, 0, text.left(i + 1)).width();
        if (width > textRect.width()) {
            length = last_break >= 0 ? last_break + 1 : i;
            break;
        }
    }
    // A line always takes at least one character, so the layout ends however
    // narrow the box; when no prefix measured too wide, the rest is the line.
    if (length < 0)
        length = text.size();
    if (length == 0)
        length = 1;
    // Never split a surrogate pair.
    if (length < text.size() && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        ++length;

    lineText = text.left(length);
    rest = text.mid(length);
    lineRect = metrics.boundingRect(lineText);
    lineRect.moveTop(line_height - lineRect.height());
}

// Finds the smallest size, in 14 pt steps from 14 to 490, whose default-font height exceeds the
// given font's height, or 490 when none does. It returns that height plus the given leading scaled
// by 14 over the size. A font at least as tall as the 14 pt reference but below the 28 pt one gets
// the 28 pt height.
double Drawing2ImageConverter::Private::calcLineHeight(const QFontMetricsF& metrics)
{
    int size = 490;
    QFont reference;
    for (int s = 14; s <= 490; s += 14) {
        reference.setPixelSize(int(Tools::pt2pixel(s)));
        if (QFontMetricsF(reference).height() > metrics.height()) {
            size = s;
            break;
        }
    }
    reference.setPixelSize(int(Tools::pt2pixel(size)));
    return QFontMetricsF(reference).height() + metrics.leading() * 14 / size;
}

// True for ASCII 33 to 64 except '-', and for ASCII letters. It is false for spaces and control
// codes, '-', the other ASCII punctuation and every non-ASCII character, so calcTextLine may end a
// line after any of those, even between two CJK characters.
bool Drawing2ImageConverter::Private::isNoneCrChar(const QChar& c)
{
    const ushort code = c.unicode();
    if (code <= 32 || code == '-')
        return false;
    if (code <= 64)
        return true;
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))
        return true;
    return false;
}
