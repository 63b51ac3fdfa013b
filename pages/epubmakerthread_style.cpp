// The style classes that formatting becomes, and the style sheets: the
// generated "style-tavu.css" and the additional sheet appended to the book's.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "document/stylesheetfile.h"
#include "document/textcleaner.h"
#include "document/tools.h"
#include "document/urlrules.h"
#include "epub/pagereferences.h"

namespace {

// Six lower-case hex digits without "#"; an invalid colour is black.
QString colorDigits(const QColor& color)
{
    if (color.isValid())
        return Tools::color2String(color);
    return QStringLiteral("000000");
}

// Hundredths of a character as em: at most six significant digits, no trailing zeros.
QString hundredthsToEm(int value)
{
    // For example, 150 gives "1.5", 100 gives "1" and -25 gives "-0.25".
    return QString::number(value / 100.0, 'g', 6);
}

// How deep sheets held by data addresses are read as they import one
// another: each level is read whole, so nesting bounds the work.
const int kDataSheetDepth = 8;

// readDataSheets returns this. A default value, with no outside address and not too deep, means
// the data sheets may stay.
struct DataSheets {
    QString outside;        // the first address they would fetch from outside the book
    bool too_deep = false;  // they nest deeper than is read
};

// The sheet a data address holds, and those it imports through data
// addresses in turn, read as a reading system reads them: every address
// counts, in a broken statement too.
DataSheets readDataSheets(const QByteArray& content)
{
    // Each entry is a sheet's bytes and its nesting depth; the sheet given counts as depth 1.
    // Taking from the back reads the sheets depth first.
    std::vector<std::pair<QByteArray, int>> sheets{{content, 1}};
    while (!sheets.empty()) {
        const int depth = sheets.back().second;
        // The reading is built from the top entry before pop_back destroys it.
        const StyleSheetReading reading(QString::fromUtf8(sheets.back().first));
        sheets.pop_back();
        // Ordinary, textual and broken references are all examined alike.
        for (const QList<StyleSheetReading::Reference>* found :
             {&reading.references(), &reading.textualReferences(), &reading.brokenReferences()}) {
            for (const StyleSheetReading::Reference& reference : *found) {
                const QString read = UrlRules::asRead(reference.address);
                QByteArray inner;
                // Only an imported data address is opened and read as a further sheet. Any other
                // reference is only asked whether it leaves the book.
                if (reference.imported && UrlRules::dataContent(reference.address, &inner)) {
                    // Sheets at depths 1 to 8 are read. An import from a sheet at depth 8 would be
                    // depth 9, so the whole search ends as too deep.
                    if (depth == kDataSheetDepth)
                        return DataSheets{QString(), true};
                    sheets.emplace_back(inner, depth + 1);
                } else if (UrlRules::leavesTheBook(read)) {
                    // The first outside address found ends the search; nothing after it is read.
                    return DataSheets{reference.address, false};
                }
            }
        }
    }
    return DataSheets();
}

// None and Nil both mean no border, as makeStyleBorderData also treats them.
bool isNoBorder(const BorderProperty& border)
{
    return border.border_style.value == Document::BorderStyleType::None
        || border.border_style.value == Document::BorderStyleType::Nil;
}

}

// ---- style classes ----

QString EpubMakerThread::getNextStyleClassId()
{
    // The counter rises by one on each call. The width is a minimum, so 7 gives "0007" while 12345
    // stays "12345".
    return QStringLiteral("%1").arg(run.style_class_counter++, 4, 10, QLatin1Char('0'));
}

// Rule text is the key of style_sheet_hash, so the first name given for a rule text is the one
// every later call with the same rules gets. For example, indent-0003 and indent-0007 with equal
// rules both leave indent-0003 on their elements. With empty rules the name goes on the element as
// given and nothing enters the sheet. style_rules_built counts every call that has rules, reused
// ones included.
void EpubMakerThread::addStyleClass(const QDomElement& element, const QString& name, const QString& rules)
{
    QString class_name = name;
    if (!rules.isEmpty()) {
        ++run.style_rules_built;
        const auto found = run.style_sheet_hash.constFind(rules);
        if (found != run.style_sheet_hash.constEnd()) {
            // The stored selector starts with '.', so mid(1) gives the bare class name.
            class_name = found->selector.mid(1);
        } else {
            StyleSheetItem item;
            item.selector = QLatin1Char('.') + name;
            item.rules = rules;
            run.style_sheet_hash.insert(rules, item);
        }
    }
    appendStyleClass(element, class_name);
}

// Appends one class name to the element's class attribute unless it is already there. An empty
// name changes nothing.
void EpubMakerThread::appendStyleClass(const QDomElement& element, const QString& class_name)
{
    if (class_name.isEmpty())
        return;
    // QDomElement is a handle to a shared node, so writing through this copy changes the caller's
    // element even though the parameter is const.
    QDomElement target = element;
    const QString current = target.attribute(QStringLiteral("class"));
    if (current.isEmpty()) {
        target.setAttribute(QStringLiteral("class"), class_name);
        return;
    }
    // Each name once: one of the blank-parted names, compared whole.
    const QStringView names(current);
    // Running to size() inclusive lets the last name, after the final blank, be compared too. For
    // "a bb" and "bb": the first pass compares "a", the next starts at 2, finds no blank, compares
    // "bb" and returns. "b" would match neither, since names are compared whole.
    for (int from = 0; from <= names.size();) {
        int end = names.indexOf(QLatin1Char(' '), from);
        if (end < 0)
            end = names.size();
        if (names.mid(from, end - from) == class_name)
            return;
        from = end + 1;
    }
    // Reserving the exact length builds "current name" in one allocation.
    QString value;
    value.reserve(current.size() + 1 + class_name.size());
    value += current;
    value += QLatin1Char(' ');
    value += class_name;
    target.setAttribute(QStringLiteral("class"), value);
}

// A colour's class, its rule text built and looked up once a run for each
// colour: a book may colour every run alike.
void EpubMakerThread::addColorClass(const QDomElement& element, const QColor& color, QHash<QRgb, QString>& known,
                                    const char* name, const char* property)
{
    // Masking drops alpha, so colours that differ only in transparency share one class. `known` is
    // a per-kind cache from colour to class name: text colours and backgrounds are kept apart.
    const QRgb key = color.rgb() & RGB_MASK;
    auto found = known.constFind(key);
    if (found == known.constEnd()) {
        const QString digits = colorDigits(color);
        // For red this gives the name "color-ff0000" with the rules "color: #ff0000;", or the same
        // digits under "bgcolor-"/"background-color".
        const QString rules = QLatin1String(property) + QLatin1String(": #") + digits + QLatin1Char(';');
        addStyleClass(element, QLatin1String(name) + digits, rules);
        // The name cached is the selector actually stored for these rules. That may be an earlier
        // name if the same rule text entered the sheet by another path first.
        known.insert(key, run.style_sheet_hash.value(rules).selector.mid(1));
        return;
    }
    appendStyleClass(element, *found);
}

void EpubMakerThread::addStyleColor(const QDomElement& element, const QColor& color)
{
    // Inside a hyperlink no text colour class is added, while addStyleBackGroundColor still adds
    // backgrounds there.
    if (!color.isValid() || run.inside_hyperlink)
        return;
    addColorClass(element, color, run.color_classes, "color-", "color");
}

void EpubMakerThread::addStyleBackGroundColor(const QDomElement& element, const QColor& color)
{
    if (!color.isValid())
        return;
    addColorClass(element, color, run.background_classes, "bgcolor-", "background-color");
}

void EpubMakerThread::addStyleFontSize(const QDomElement& element, int percent)
{
    // 100 percent is the normal size and gets no class.
    if (percent == 100)
        return;
    // Cached per percent: 150 gives "font-150per" with "font-size: 150%;" the first time, and the
    // cached name after that.
    const auto found = run.font_size_classes.constFind(percent);
    if (found != run.font_size_classes.constEnd()) {
        appendStyleClass(element, *found);
        return;
    }
    const QString rules = QStringLiteral("font-size: %1%;").arg(percent);
    addStyleClass(element, QStringLiteral("font-%1per").arg(percent), rules);
    run.font_size_classes.insert(percent, run.style_sheet_hash.value(rules).selector.mid(1));
}

void EpubMakerThread::addStyleFontFamily(const QDomElement& element, const Bool& gothic)
{
    // Only a gothic flag that is both set and true adds the class.
    if (gothic.is_set && gothic.value)
        addStyleClass(element, QStringLiteral("gfont"), QString());
}

void EpubMakerThread::addStyleEmLine(const QDomElement& element, const Bool& underline)
{
    // Only the flag's value is consulted here, and, as with colour, nothing is added inside a
    // hyperlink.
    if (underline.value && !run.inside_hyperlink)
        addStyleClass(element, QStringLiteral("em-line"), QString());
}

// This and the other fixed classes below pass empty rules, so only the name goes on the element
// and no rule enters style_sheet_hash.
void EpubMakerThread::addStyleBold(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("bold"), QString());
}

void EpubMakerThread::addStyleItalic(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("italic"), QString());
}

void EpubMakerThread::addStyleStrike(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("line-through"), QString());
}

void EpubMakerThread::addStyleSub(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("sub"), QString());
}

void EpubMakerThread::addStyleSuper(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("super"), QString());
}

void EpubMakerThread::addStyleTcy(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("tcy"), QString());
}

void EpubMakerThread::addStyleEmphasisMark(const QDomElement& element, Document::EmphasisMarkType mark)
{
    // Dot and UnderDot share one class; any other mark adds nothing.
    switch (mark) {
    case Document::EmphasisMarkType::Circle:
        addStyleClass(element, QStringLiteral("em-circle"), QString());
        break;
    case Document::EmphasisMarkType::Comma:
        addStyleClass(element, QStringLiteral("em-sesame"), QString());
        break;
    case Document::EmphasisMarkType::Dot:
    case Document::EmphasisMarkType::UnderDot:
        addStyleClass(element, QStringLiteral("em-dot"), QString());
        break;
    default:
        break;
    }
}

void EpubMakerThread::addStyleAlignment(const QDomElement& element, Document::AlignmentType alignment)
{
    // Distribute becomes the justify class; any other alignment adds nothing.
    switch (alignment) {
    case Document::AlignmentType::Left:
        addStyleClass(element, QStringLiteral("align-left"), QString());
        break;
    case Document::AlignmentType::Center:
        addStyleClass(element, QStringLiteral("align-center"), QString());
        break;
    case Document::AlignmentType::Right:
        addStyleClass(element, QStringLiteral("align-right"), QString());
        break;
    case Document::AlignmentType::Distribute:
        addStyleClass(element, QStringLiteral("align-justify"), QString());
        break;
    default:
        break;
    }
}

void EpubMakerThread::addStyleVerticalAlignment(const QDomElement& element, Document::VerticalAlignmentType alignment)
{
    switch (alignment) {
    case Document::VerticalAlignmentType::Top:
        addStyleClass(element, QStringLiteral("valign-top"), QString());
        break;
    case Document::VerticalAlignmentType::Center:
        addStyleClass(element, QStringLiteral("valign-middle"), QString());
        break;
    case Document::VerticalAlignmentType::Bottom:
        addStyleClass(element, QStringLiteral("valign-bottom"), QString());
        break;
    default:
        break;
    }
}

void EpubMakerThread::addStyleIndent(const QDomElement& element, const IndentProperty& indent)
{
    // Each set indent gets a freshly numbered name, but addStyleClass folds identical rule texts
    // onto the first such name.
    if (!indent.is_set)
        return;
    const QString name = QStringLiteral("indent-%1").arg(getNextStyleClassId());
    // The start and end sides follow the run's current flow: top and bottom for vertical text,
    // left and right otherwise.
    const bool vertical = run.current_flow_direction == Document::TextFlowDirection::Vertical;
    const QString start = vertical ? QStringLiteral("top") : QStringLiteral("left");
    const QString end = vertical ? QStringLiteral("bottom") : QStringLiteral("right");

    QString rules;
    // A first-line indent wins over a hanging one. With first_line 200 and zero margins on a
    // horizontal page this gives "text-indent: 2em; margin-left: 0em; margin-right: 0em;".
    if (indent.first_line != 0) {
        rules = QStringLiteral("text-indent: %1em; margin-%2: %3em; margin-%4: %5em;")
                    .arg(hundredthsToEm(indent.first_line), start, hundredthsToEm(indent.left), end,
                         hundredthsToEm(indent.right));
    } else if (indent.hanging != 0) {
        // A hanging indent pulls the first line back by its amount and pads the start side by the
        // same amount. With hanging 150 and left 300 on a horizontal page: "text-indent: -1.5em;
        // padding-left: 1.5em; margin-left: 3em; margin-right: 0em;".
        rules = QStringLiteral("text-indent: %1em; padding-%2: %3em; margin-%4: %5em; margin-%6: %7em;")
                    .arg(hundredthsToEm(-indent.hanging), start, hundredthsToEm(indent.hanging), start,
                         hundredthsToEm(indent.left), end, hundredthsToEm(indent.right));
    } else {
        rules = QStringLiteral("margin-%1: %2em; margin-%3: %4em;")
                    .arg(start, hundredthsToEm(indent.left), end, hundredthsToEm(indent.right));
    }
    addStyleClass(element, name, rules);
}

void EpubMakerThread::addStyleSpacing(const QDomElement& element, const SpacingProperty& spacing)
{
    const bool vertical = run.current_flow_direction == Document::TextFlowDirection::Vertical;
    // On a vertical page the space before a paragraph goes on the right and the space after on the
    // left; otherwise on the top and bottom.
    const QString before = vertical ? QStringLiteral("right") : QStringLiteral("top");
    const QString after = vertical ? QStringLiteral("left") : QStringLiteral("bottom");

    QString rules;
    if (spacing.before_lines_set)
        rules += QStringLiteral("margin-%1: %2em;").arg(before, hundredthsToEm(spacing.before_lines));
    if (spacing.after_lines_set)
        rules += QStringLiteral("margin-%1: %2em;").arg(after, hundredthsToEm(spacing.after_lines));
    // With neither value set no class is made; otherwise a numbered spacing class is made, folded
    // onto any earlier one with the same rules.
    if (!rules.isEmpty())
        addStyleClass(element, QStringLiteral("spacing-%1").arg(getNextStyleClassId()), rules);
}

// Appends one side's style, width and colour to three parallel lists, each entry led by a blank.
// Four calls therefore give four-value CSS shorthands in the order they were made.
void EpubMakerThread::makeStyleBorderData(const BorderProperty& border, QString& styles, QString& widths,
                                          QString& colours)
{
    using B = Document::BorderStyleType;
    QString css;
    switch (border.border_style.value) {
    // A side without a border still adds an entry to each list, so the four positions stay
    // aligned.
    case B::None:
    case B::Nil:
        styles += QStringLiteral(" none");
        widths += QStringLiteral(" 0px");
        colours += QStringLiteral(" #000000");
        return;
    case B::Single:
    case B::Thick:
    case B::Wave:
    case B::DoubleWave:
    case B::DashDotStroked:
    case B::ThreeDEngrave:
    case B::ThreeDEmboss:
        css = QStringLiteral("solid");
        break;
    case B::Double:
    case B::Triple:
    case B::ThinThickSmallGap:
    case B::ThickThinSmallGap:
    case B::ThinThickThinSmallGap:
    case B::ThickThinMediumGap:
    case B::ThinThickMediumGap:
    case B::ThinThickThinMediumGap:
    case B::ThickThinLargeGap:
    case B::ThinThickLargeGap:
    case B::ThinThickThinLargeGap:
        css = QStringLiteral("double");
        break;
    case B::Dotted:
        css = QStringLiteral("dotted");
        break;
    case B::Dashed:
    case B::DotDash:
    case B::DotDotDash:
    case B::DashSmallGap:
        css = QStringLiteral("dashed");
        break;
    // A style not listed above becomes a solid 1px line, and the record's width is not used.
    default:
        styles += QStringLiteral(" solid");
        widths += QStringLiteral(" 1px");
        colours += QStringLiteral(" #%1").arg(colorDigits(border.color));
        return;
    }
    // The width is rounded up to whole pixels and tripled for double lines. For example, a single
    // line of 2.2 becomes 3px, and a double line of 0.5 becomes 1 × 3 = 3px.
    long long width = static_cast<long long>(std::ceil(border.width));
    if (css == QLatin1String("double"))
        width *= 3;
    styles += QLatin1Char(' ') + css;
    widths += QStringLiteral(" %1px").arg(width);
    colours += QStringLiteral(" #%1").arg(colorDigits(border.color));
}

void EpubMakerThread::addStyleBorder(const QDomElement& element, const BorderProperty& top,
                                     const BorderProperty& left, const BorderProperty& bottom,
                                     const BorderProperty& right)
{
    // Without a border on any side no class is made. Both None and Nil count as no border.
    if (isNoBorder(top) && isNoBorder(left) && isNoBorder(bottom) && isNoBorder(right))
        return;
    QString styles, widths, colours;
    appendBorderLists(top, left, bottom, right, styles, widths, colours);
    // A result reads like "border-style: solid none solid none; …", since every list entry brings
    // its own leading blank.
    addStyleClass(element, QStringLiteral("border-%1").arg(getNextStyleClassId()),
                  QStringLiteral("border-style:%1; border-width:%2; border-color:%3;").arg(styles, widths, colours));
}

// The four sides in CSS order (top, right, bottom, left); on a vertical page
// the record's sides turn a quarter.
void EpubMakerThread::appendBorderLists(const BorderProperty& top, const BorderProperty& left,
                                        const BorderProperty& bottom, const BorderProperty& right,
                                        QString& styles, QString& widths, QString& colours)
{
    // On a vertical page the record's left side is drawn at the CSS top, top at the right, right
    // at the bottom and bottom at the left.
    if (run.current_flow_direction == Document::TextFlowDirection::Vertical) {
        makeStyleBorderData(left, styles, widths, colours);
        makeStyleBorderData(top, styles, widths, colours);
        makeStyleBorderData(right, styles, widths, colours);
        makeStyleBorderData(bottom, styles, widths, colours);
    } else {
        makeStyleBorderData(top, styles, widths, colours);
        makeStyleBorderData(right, styles, widths, colours);
        makeStyleBorderData(bottom, styles, widths, colours);
        makeStyleBorderData(left, styles, widths, colours);
    }
}

void EpubMakerThread::addStyleTable(const QDomElement& element, const ParagraphProperty& property)
{
    // Rule texts here start with a blank, matching the blank writeCssFile puts after "{".
    QString rules = QStringLiteral(" border-collapse: collapse;");
    if (property.table_width > 0) {
        // The book's flow direction, not the current run's, picks the dimension: a vertical book
        // gets a height percentage, others a width percentage. A width of zero or less adds
        // neither.
        rules += (book_info.text_flow_direction == Document::TextFlowDirection::Vertical
                      ? QStringLiteral(" height:%1%;")
                      : QStringLiteral(" width:%1%;"))
                     .arg(property.table_width);
    }
    // The border shorthands are added when any side's style is something other than None.
    const auto none = Document::BorderStyleType::None;
    if (property.border_top.border_style.value != none || property.border_left.border_style.value != none
        || property.border_bottom.border_style.value != none || property.border_right.border_style.value != none) {
        QString styles, widths, colours;
        appendBorderLists(property.border_top, property.border_left, property.border_bottom,
                          property.border_right, styles, widths, colours);
        if (!styles.isEmpty())
            rules += QStringLiteral(" border-style:%1;").arg(styles);
        if (!widths.isEmpty())
            rules += QStringLiteral(" border-width:%1;").arg(widths);
        if (!colours.isEmpty())
            rules += QStringLiteral(" border-color:%1;").arg(colours);
    }
    // The rules always hold border-collapse, so every table gets a numbered class.
    addStyleClass(element, QStringLiteral("table-%1").arg(getNextStyleClassId()), rules);
}

void EpubMakerThread::addStyleTableColumn(const QDomElement& element, const ParagraphProperty& property, int row,
                                          int column, int row_count, int column_count)
{
    // Rows and columns count from 1. An edge on the table's outside takes the outer border, and
    // any other edge takes the inside border. In a 3×3 table, cell (2,1) takes border_left on its
    // left and the inside borders on its other three sides. Every cell gets a numbered class, even
    // with no borders at all.
    const BorderProperty& top = row == 1 ? property.border_top : property.border_inside_h;
    const BorderProperty& bottom = row == row_count ? property.border_bottom : property.border_inside_h;
    const BorderProperty& left = column == 1 ? property.border_left : property.border_inside_v;
    const BorderProperty& right = column == column_count ? property.border_right : property.border_inside_v;

    QString styles, widths, colours;
    appendBorderLists(top, left, bottom, right, styles, widths, colours);
    const QString rules = QStringLiteral(" border-style:%1;").arg(styles)
        + QStringLiteral(" border-width:%1;").arg(widths) + QStringLiteral(" border-color:%1;").arg(colours);
    addStyleClass(element, QStringLiteral("td-%1").arg(getNextStyleClassId()), rules);
}

// Class names land on the element in the order of these calls. A name added twice, such as
// line-through for both strike kinds, is kept once by appendStyleClass.
void EpubMakerThread::addStyle(const QDomElement& element, const ParagraphProperty& property, StyleType style_type)
{
    addStyleColor(element, property.color);
    addStyleTcy(element, property.tcy.value);
    addStyleFontSize(element, property.font_size_percent);
    addStyleFontFamily(element, property.gothic);
    addStyleBackGroundColor(element, property.background_color);
    addStyleBold(element, property.bold.value);
    addStyleEmLine(element, property.underline);
    addStyleItalic(element, property.italic.value);
    addStyleStrike(element, property.strike.value);
    addStyleStrike(element, property.double_strike.value);
    addStyleEmphasisMark(element, property.emphasis_mark);
    addStyleSpacing(element, property.spacing);
    // A bottom position means subscript and a top position superscript; any other position adds
    // neither.
    if (property.vertical_position == Document::VerticalAlignmentType::Bottom)
        addStyleSub(element, true);
    else if (property.vertical_position == Document::VerticalAlignmentType::Top)
        addStyleSuper(element, true);
    // Table cells take their borders from addStyleTableColumn instead.
    if (style_type != StyleType::TableCell)
        addStyleBorder(element, property.border_top, property.border_left, property.border_bottom,
                       property.border_right);
    // Runs get no indent or alignment; paragraphs and cells do.
    if (style_type != StyleType::Run) {
        // A numbering indent, when set, replaces the paragraph's own indent.
        addStyleIndent(element, property.numbering.indent.is_set ? property.numbering.indent : property.indent);
        addStyleAlignment(element, property.alignment);
        addStyleVerticalAlignment(element, property.vertical_alignment);
    }
}

// ---- style sheets ----

void EpubMakerThread::writeCssFile(const QString& path)
{
    // With no rules collected the file is neither created nor touched.
    if (run.style_sheet_hash.isEmpty())
        return;
    QFile file(path);
    // Opened for appending, so the rules follow whatever the file already holds. If it cannot be
    // opened, nothing is written and nothing is reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;

    // The hash's own order changes from process to process; the sheet must not.
    QList<StyleSheetItem> items;
    // Items without a selector are not written.
    for (const StyleSheetItem& item : qAsConst(run.style_sheet_hash)) {
        if (!item.selector.isEmpty())
            items.append(item);
    }
    // The sort is by selector, then by rule text, so equal selectors still come out in a fixed
    // order.
    std::sort(items.begin(), items.end(), [](const StyleSheetItem& a, const StyleSheetItem& b) {
        return a.selector != b.selector ? a.selector < b.selector : a.rules < b.rules;
    });

    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const StyleSheetItem& item : qAsConst(items))
        out << item.selector << " {" << item.rules << " }\n";
    out.flush();
    file.close();
}

QString EpubMakerThread::additionalCssSourcePath() const
{
    // The project's own sheet when that setting is on, otherwise the program's sheet.
    return make_setting.enable_user_css ? make_setting.user_css_path : StyleSheetFile::programSheetPath();
}

QString EpubMakerThread::additionalCssTooLarge(const QString& source_path)
{
    // The limit in bytes is shifted down to whole MiB, truncating, so 3145728 shows as 3.
    return tr("A style sheet larger than %1 MiB is not read : %2")
            .arg(StyleSheetFile::kLargest >> 20)
            .arg(QDir::toNativeSeparators(source_path));
}

QString EpubMakerThread::additionalCssNotOpened(const QString& source_path)
{
    return tr("Cannot open the additional style sheet: %1").arg(QDir::toNativeSeparators(source_path));
}

void EpubMakerThread::copyAdditionalCssFile(const QString& path)
{
    // The steps run in order: read the source, open the book's sheet, parse, choose what to leave
    // out, then write. A failed read has already been reported and stops everything before the
    // target is opened.
    const QString source_path = additionalCssSourcePath();
    QString css;
    if (!readAdditionalCss(source_path, css))
        return;
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        report(Document::ReportLevel::Error,
               tr("Cannot open the book's style sheet: %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    const StyleSheetReading reading(css);
    // A sheet broken in one place can be so in a hundred thousand.
    tellRepeats();
    const std::vector<StyleSheetReading::Range> left_out =
            additionalCssLeftOut(reading, QFileInfo(source_path).fileName(), QFileInfo(path).absolutePath());
    tellRepeats();
    writeAdditionalCss(target, css, reading, left_out);
}

bool EpubMakerThread::readAdditionalCss(const QString& source_path, QString& css)
{
    using Outcome = StyleSheetFile::Outcome;
    QByteArray bytes;
    // Only a successful read reaches the decoding below; each failure reports its own error and
    // returns false.
    switch (StyleSheetFile::read(source_path, bytes)) {
    case Outcome::Read:
        break;
    case Outcome::NotRegular:
        report(Document::ReportLevel::Error, tr("Not a regular file; it is not read : %1").arg(source_path));
        return false;
    case Outcome::TooLarge:
        report(Document::ReportLevel::Error, additionalCssTooLarge(source_path));
        return false;
    // A missing program sheet counts as an empty one; a missing project sheet is reported as one
    // that cannot be opened.
    case Outcome::Missing:
        // A program copied without its own sheet has nothing to add; the
        // project's sheet, switched on, must be there.
        if (!make_setting.enable_user_css) {
            css.clear();
            return true;
        }
        [[fallthrough]];
    case Outcome::CannotOpen:
        report(Document::ReportLevel::Error, additionalCssNotOpened(source_path));
        return false;
    }
    // The bytes are decoded as UTF-8 whatever an @charset rule inside says; such rules are left
    // out later.
    QTextStream in(&bytes);
    in.setCodec("UTF-8");
    css = in.readAll();
    return true;
}

// The sheet joins the book's, and must leave it valid: what breaks the
// sheet's structure goes, and so does what holds a reference a reading
// system would fetch from outside the book, or one the book's checker
// would look for in vain.
std::vector<StyleSheetReading::Range> EpubMakerThread::additionalCssLeftOut(const StyleSheetReading& reading,
                                                                            const QString& sheet,
                                                                            const QString& folder)
{
    using Fault = StyleSheetReading::Fault;
    std::vector<StyleSheetReading::Range> left_out;
    // Each fault is reported as a warning and the range it holds is left out.
    for (const Fault& fault : reading.faults()) {
        const QString line = QString::number(fault.line);
        QString message;
        switch (fault.kind) {
        case Fault::UnclosedComment:
            message = tr("Style sheet %1, line %2: a comment is never closed; left out: %3");
            break;
        case Fault::UnclosedString:
            message = tr("Style sheet %1, line %2: a string is not closed on its line; left out: %3");
            break;
        case Fault::FormFeedInString:
            message = tr("Style sheet %1, line %2: a form feed ends a string, as a line end does; left out: %3");
            break;
        case Fault::UnclosedUrl:
            message = tr("Style sheet %1, line %2: \"url(\" is never closed; left out: %3");
            break;
        case Fault::BadUrl:
            message = tr("Style sheet %1, line %2: \"url(\" holds what no address written without quotes may (a "
                         "blank inside it, a quote, a \"(\", a control character or a backslash before a line end); "
                         "left out: %3");
            break;
        case Fault::UnclosedBracket:
            message = tr("Style sheet %1, line %2: \"%4\" is not closed before its declaration or rule ends; left "
                         "out: %3");
            break;
        case Fault::UnclosedBlock:
            message = tr("Style sheet %1, line %2: a \"{\" is never closed; left out: %3");
            break;
        case Fault::StrayClose:
            message = tr("Style sheet %1, line %2: a \"}\" closes nothing; left out: %3");
            break;
        case Fault::Control:
            message = tr("Style sheet %1, line %2: the control character %3 is left out");
            break;
        case Fault::NoRule:
            message = tr("Style sheet %1, line %2: text between rules that makes no rule; left out: %3");
            break;
        case Fault::TooDeep:
            message = tr("Style sheet %1, line %2: brackets nested more than %4 deep; left out: %3");
            break;
        case Fault::HeldInBrackets:
            message = tr("Style sheet %1, line %2: a \"%4\" inside brackets, which CSS reads as part of what they "
                         "hold and the book's check refuses; left out: %3");
            break;
        }
        // Two fault kinds take a fourth value: the nesting limit for TooDeep, and the opening
        // bracket for the two bracket faults. The Control message uses only three values and has
        // no separate list of what is left out.
        if (fault.kind == Fault::TooDeep)
            message = message.arg(sheet, line, fault.shown, QString::number(StyleSheetReading::kMaxNesting));
        else if (fault.kind == Fault::UnclosedBracket || fault.kind == Fault::HeldInBrackets)
            message = message.arg(sheet, line, fault.shown, fault.opener);
        else
            message = message.arg(sheet, line, fault.shown);
        report(Document::ReportLevel::Warning, message);
        left_out.push_back(fault.held);
    }
    // Told in the order they stand, whichever kind they are.
    QList<StyleSheetReading::Reference> references = reading.references() + reading.textualReferences();
    std::stable_sort(references.begin(), references.end(),
                     [](const StyleSheetReading::Reference& a, const StyleSheetReading::Reference& b) {
                         return a.line < b.line;
                     });
    // Only a reference with a refusal is reported and has its range left out.
    for (const StyleSheetReading::Reference& reference : qAsConst(references)) {
        const QString refusal = additionalCssRefusal(reference, sheet, folder);
        if (refusal.isEmpty())
            continue;
        report(Document::ReportLevel::Warning, refusal);
        left_out.push_back(reference.held);
    }
    // Every @charset rule is left out as well, without a warning.
    for (const StyleSheetReading::Range& rule : reading.charsets())
        left_out.push_back(rule);
    return left_out;
}

// A reference leads where it leads from the book's sheet. Data addresses
// and places within a page stay, but for the sheet an @import takes from a
// data address, which a reading system reads as it reads any sheet.
QString EpubMakerThread::additionalCssRefusal(const StyleSheetReading::Reference& reference, const QString& sheet,
                                              const QString& folder)
{
    // An empty address, or one that only names a place within the page, always stays.
    const QString read = UrlRules::asRead(reference.address);
    if (read.isEmpty() || read.startsWith(QLatin1Char('#')))
        return QString();
    const QString line = QString::number(reference.line);
    const QString outside =
            tr("Style sheet %1, line %2: \"%3\" lies outside the book, which fetches nothing; left out: %4");
    // A string no function or rule of its own fetches is an address only
    // where it ends up used as one, and may be any text: it goes only when,
    // read as an address, it would leave the book.
    if (reference.textual) {
        // A textual reference goes only if, read as an address, it would leave the book; an
        // in-book file check does not apply to it.
        return UrlRules::leavesTheBook(read)
                ? outside.arg(sheet, line, TextCleaner::label(reference.address), reference.shown)
                : QString();
    }
    if (UrlRules::scheme(read) == QLatin1String("data")) {
        // The checker knows a data address only as written, blanks around
        // it aside, and in lower case; else it looks for a file so named.
        if (!reference.address.trimmed().startsWith(QLatin1String("data:"))) {
            return tr("Style sheet %1, line %2: \"%3\" is a data address written so that the book's check does not "
                      "read it as one; left out: %4")
                    .arg(sheet, line, TextCleaner::label(reference.address), reference.shown);
        }
        QByteArray content;
        // A data address that is not imported, or whose content cannot be taken out, stays as
        // written.
        if (!reference.imported || !UrlRules::dataContent(reference.address, &content))
            return QString();
        // An imported data sheet is searched, with the sheets it imports in turn, for any address
        // that would leave the book.
        const DataSheets found = readDataSheets(content);
        if (found.too_deep) {
            return tr("Style sheet %1, line %2: a data address holds style sheets that import one another through "
                      "data addresses more than %3 deep, which are not read; left out: %4")
                    .arg(sheet, line, QString::number(kDataSheetDepth), reference.shown);
        }
        // With no outside address found, the data import stays. Otherwise the message names that
        // inner address while leaving out the whole outer reference.
        return found.outside.isEmpty()
                ? QString()
                : outside.arg(sheet, line, TextCleaner::label(found.outside), reference.shown);
    }
    const QString address = TextCleaner::label(reference.address);
    if (UrlRules::leavesTheBook(read))
        return outside.arg(sheet, line, address, reference.shown);
    // The checker passes over blanks around an address, as a reading
    // system does, but reads no other spelling of it the same way.
    const QString item_root = QDir::cleanPath(QFileInfo(run.item_folder).absoluteFilePath()) + QLatin1Char('/');
    // The target is resolved only when the address as read equals the written one, blanks aside.
    // Any other spelling leaves the target empty and is refused just below.
    const QString target = read == reference.address.trimmed() ? PageReferences::target(read, folder) : QString();
    // Refused when the target is unresolved, there is no item folder, the target lies outside that
    // folder, or it is not a regular file.
    if (target.isEmpty() || run.item_folder.isEmpty() || !target.startsWith(item_root) || !QFileInfo(target).isFile()) {
        return tr("Style sheet %1, line %2: the book holds no file \"%3\"; left out: %4")
                .arg(sheet, line, address, reference.shown);
    }
    const int hash = read.indexOf(QLatin1Char('#'));
    // A bare "#" at the end is allowed: "a.png#" stays, while "a.svg#x" goes.
    if (hash >= 0 && hash + 1 < read.size()) {
        return tr("Style sheet %1, line %2: \"%3\" names a place inside a file, which the book's check cannot "
                  "find; left out: %4")
                .arg(sheet, line, address, reference.shown);
    }
    // A reference written with CSS escapes is refused even when its file exists.
    if (reference.escaped) {
        return tr("Style sheet %1, line %2: \"%3\" is written with CSS escapes, which the book's check does not "
                  "read; left out: %4")
                .arg(sheet, line, address, reference.shown);
    }
    return QString();
}

void EpubMakerThread::writeAdditionalCss(QFile& target, const QString& css, const StyleSheetReading& reading,
                                         const std::vector<StyleSheetReading::Range>& left_out)
{
    // Line ends stay where parts go, so the lines are the sheet's; a line
    // that held nothing but an @charset rule goes with it.
    QSet<int> charset_lines;
    // The line of each @charset rule, turned into a zero-based index into the split lines.
    for (const StyleSheetReading::Range& rule : reading.charsets())
        charset_lines.insert(reading.lineOf(rule.first) - 1);
    // An empty sheet gives no lines at all; otherwise the left-out ranges are removed before
    // splitting.
    QStringList lines = css.isEmpty() ? QStringList()
                                      : StyleSheetReading::without(css, left_out).split(QLatin1Char('\n'));
    // A sheet ending in a line end splits into a final empty string. Dropping it keeps the '\n'
    // written after each line from adding an extra blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    QTextStream out(&target);
    out.setCodec("UTF-8");
    // Only the project's sheet gets a heading comment, closed by a row of 64 dashes.
    if (make_setting.enable_user_css)
        out << "/* User CSS\n" << QString(64, QLatin1Char('-')) << " */\n";
    for (int k = 0; k < lines.size(); ++k) {
        // A line that held an @charset rule is dropped only if nothing but blanks remains on it;
        // every other line, empty or not, is written.
        if (!charset_lines.contains(k) || !lines.at(k).trimmed().isEmpty())
            out << lines.at(k) << '\n';
    }
    // The target is flushed here but not closed; the QFile is closed when copyAdditionalCssFile's
    // local goes out of scope.
    out.flush();
}
