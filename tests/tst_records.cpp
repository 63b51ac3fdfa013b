/*
 * Tests the plain records of the document model: the values a new record starts with, that copies
 * keep their "given" markers, that enum wrappers compare and hash by value alone, that reset
 * restores the default, and the fixed numbers of the drawing and math enumerations. Most tests are
 * data-driven: each _data slot computes the actual values itself and stores them next to the
 * expected ones as QVariant rows, and the paired slot only fetches the two and compares them. The
 * helpers setMarkers and everyMarkerSet turn a formatting record into the list of markers that
 * hold, so a whole record can be compared as one string list.
 */
#include <QtTest>

#include "document/drawingfigure.h"
#include "document/mathformula.h"
#include "document/paragraphitem.h"
#include "document/paragraphproperty.h"
#include "document/valuewrappers.h"

using BorderStyle = Enum<Document::BorderStyleType>;
// Registers the wrapper type so it can be a QTest data column, as in enumIdentityIsItsValue, and
// be stored in a QVariant.
Q_DECLARE_METATYPE(BorderStyle)

namespace {

// Names of every "given" marker of a formatting record that holds; readers and
// both merges rely on a new record having none.
QStringList setMarkers(const ParagraphProperty &p)
{
    // A name is added only when its marker holds, so a fresh record yields an empty list and the
    // output keeps the fixed order of the flag calls below.
    QStringList names;
    auto flag = [&names](const char *name, bool on) {
        if (on)
            names << QString::fromLatin1(name);
    };
    // Style id and font name count as given when the string is not null, so an empty but non-null
    // string still marks them.
    flag("style_id", !p.style_id.isNull());
    flag("outline_level", p.outline_level_set);
    flag("page_break_before", p.page_break_before.is_set);
    flag("page_break_after", p.page_break_after.is_set);
    flag("hidden", p.hidden.is_set);
    flag("background_color", p.background_color.isValid());
    // Enumerated fields with no is_set flag count as given whenever they differ from None.
    flag("alignment", p.alignment != Document::AlignmentType::None);
    flag("vertical_alignment", p.vertical_alignment != Document::VerticalAlignmentType::None);
    flag("table_look", p.table_look.is_set);
    flag("section_break", p.section_break.is_set);
    flag("color", p.color.isValid());
    flag("font_size", p.font_size_set);
    flag("font_size_percent", p.font_size_percent_set);
    flag("font_size_cs", p.font_size_cs_set);
    flag("font_name", !p.font_name.isNull());
    flag("gothic", p.gothic.is_set);
    flag("bold", p.bold.is_set);
    flag("underline", p.underline.is_set);
    flag("italic", p.italic.is_set);
    flag("strike", p.strike.is_set);
    flag("double_strike", p.double_strike.is_set);
    flag("emphasis_mark", p.emphasis_mark != Document::EmphasisMarkType::None);
    flag("vertical_position", p.vertical_position != Document::VerticalAlignmentType::None);
    flag("tcy", p.tcy.is_set);
    // For borders, only the style wrapper's flag decides the marker; colour and width are not
    // looked at.
    flag("border_top", p.border_top.border_style.is_set);
    flag("border_left", p.border_left.border_style.is_set);
    flag("border_bottom", p.border_bottom.border_style.is_set);
    flag("border_right", p.border_right.border_style.is_set);
    flag("border_inside_h", p.border_inside_h.border_style.is_set);
    flag("border_inside_v", p.border_inside_v.border_style.is_set);
    flag("indent", p.indent.is_set);
    // Numbering is marked by its enabled switch, while its indent carries a marker of its own.
    flag("numbering", p.numbering.enabled);
    flag("numbering.indent", p.numbering.indent.is_set);
    flag("spacing.before", p.spacing.before_set);
    flag("spacing.before_lines", p.spacing.before_lines_set);
    flag("spacing.after", p.spacing.after_set);
    flag("spacing.after_lines", p.spacing.after_lines_set);
    flag("contextual_spacing", p.contextual_spacing.is_set);
    return names;
}

// Builds a record in which every marker that setMarkers checks holds, so setMarkers on it returns
// all of its names; the copy tests use it as a record that is fully "given".
ParagraphProperty everyMarkerSet()
{
    ParagraphProperty p;
    p.style_id = QStringLiteral("Heading1");
    p.outline_level = 2;
    p.outline_level_set = true;
    p.page_break_before = {true, true};
    p.page_break_after = {true, true};
    p.hidden = {true, true};
    p.background_color = QColor(Qt::yellow);
    p.alignment = Document::AlignmentType::Center;
    p.vertical_alignment = Document::VerticalAlignmentType::Bottom;
    p.table_look = {true, true};
    p.section_break = {true, true};
    p.color = QColor(Qt::red);
    p.font_size = 42;
    p.font_size_set = true;
    p.font_size_percent = 200;
    p.font_size_percent_set = true;
    p.font_size_cs = 42;
    p.font_size_cs_set = true;
    p.font_name = QString::fromLatin1("");
    p.gothic = {true, true};
    p.bold = {true, true};
    p.underline = {true, true};
    p.italic = {true, true};
    p.strike = {true, true};
    p.double_strike = {true, true};
    p.emphasis_mark = Document::EmphasisMarkType::Dot;
    p.vertical_position = Document::VerticalAlignmentType::Top;
    p.tcy = {true, true};
    for (BorderProperty *b : {&p.border_top, &p.border_left, &p.border_bottom, &p.border_right,
                              &p.border_inside_h, &p.border_inside_v}) {
        // Enum wrappers take default, value and flag in that order, so each border has default
        // None, value Double and is marked given.
        b->border_style = {Document::BorderStyleType::None, Document::BorderStyleType::Double, true};
        b->color = QColor(Qt::blue);
        b->width = 0.5;
    }
    p.indent = {true, 100, 200, 300, 0};
    p.numbering.enabled = true;
    p.numbering.indent.is_set = true;
    p.spacing = {240, true, 50, true, 120, true, 25, true};
    p.contextual_spacing = {true, true};
    return p;
}

// Takes the expected full name list from setMarkers itself, so a marker added there and set in
// everyMarkerSet needs no second list kept by hand.
QStringList allMarkerNames()
{
    return setMarkers(everyMarkerSet());
}

// QTest cannot print nested variant lists; QDebug can.
QString mismatch(const QVariant &actual, const QVariant &expected)
{
    QString text;
    // QDebug writes into the string, and nospace keeps the two values on their own labelled lines
    // so nested lists stay readable in the failure message.
    QDebug(&text).nospace() << "actual " << actual << "\n   expected " << expected;
    return text;
}

} // namespace

// Each pair of slots follows QTest's data-driven form: the _data slot adds the columns and rows,
// and QTest runs the paired slot once for each row.
class tst_records : public QObject
{
    Q_OBJECT
private slots:
    void newRecordDefaults_data();
    void newRecordDefaults();
    void copiesKeepSetFlags_data();
    void copiesKeepSetFlags();
    void enumIdentityIsItsValue_data();
    void enumIdentityIsItsValue();
    void enumResetRestoresDefault_data();
    void enumResetRestoresDefault();
    void drawingEnumerationValues_data();
    void drawingEnumerationValues();
};

void tst_records::newRecordDefaults_data()
{
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");

    // A default-constructed item; every row below reads its fields, or those of records it holds,
    // without setting anything first.
    const ParagraphItem item;
    const ParagraphProperty &p = item.property;
    // Adds one row under the given name; both columns are QVariant, so a row can hold a number, a
    // size or a nested list.
    auto row = [](const char *name, const QVariant &actual, const QVariant &expected) {
        QTest::newRow(name) << actual << expected;
    };

    // Wrappers
    row("bool wrapper is false and unset", QVariantList{Bool().value, Bool().is_set},
        QVariantList{false, false});
    row("double wrapper is 0 and unset", QVariantList{Double().value, Double().is_set},
        QVariantList{0.0, false});
    // The value and the default are cast to int so they compare as plain numbers inside the
    // variant list.
    row("enum wrapper is 0, default 0, unset",
        QVariantList{int(BorderStyle().value), int(BorderStyle().default_value), BorderStyle().is_set},
        QVariantList{0, 0, false});

    // Paragraph item
    row("item is a Text item", int(item.type), int(Document::ParagraphItemType::Text));
    row("item strings are null",
        QVariantList{item.text.isNull(), item.ruby.isNull(), item.image_path.isNull(),
                     item.media_path.isNull(), item.media_title.isNull(), item.anchor.isNull(),
                     item.note_id.isNull(), item.link_url.isNull(), item.page_label.isNull()},
        QVariantList{true, true, true, true, true, true, true, true, true});
    row("item lists are empty",
        QVariantList{item.children.size(), item.math_items.size(), item.drawing_items.size()},
        QVariantList{0, 0, 0});
    row("item table counters are 0",
        QVariantList{item.table_row, item.table_column, item.table_row_count,
                     item.table_column_count, item.column_span, item.row_span},
        QVariantList{0, 0, 0, 0, 0, 0});
    row("drawing size is -1 by -1", item.drawing_size, QSizeF(-1, -1));
    row("drawing ratio is -1 by -1", item.drawing_ratio, QSizeF(-1, -1));
    row("carried node is null", item.dom_node.isNull(), true);
    row("page number is 0", item.page_number, 0);

    // Image property
    const ImageProperty &img = item.image_property;
    row("image text is null", img.alt_text.isNull(), true);
    row("image rotation is 0 and unset", QVariantList{img.rotation.value, img.rotation.is_set},
        QVariantList{0.0, false});
    row("image is not flipped", QVariantList{img.flip_vertical, img.flip_horizontal},
        QVariantList{false, false});
    row("image is placed inline", img.placement, 0);

    // Paragraph property
    row("no formatting is marked given", setMarkers(p), QStringList());
    // Font sizes are counted in half-points, so the default of 20 stands for a 10-point font.
    row("font size is 20 half-points", p.font_size, 20);
    row("font size percent is 100", p.font_size_percent, 100);
    row("complex-script font size is 20 half-points", p.font_size_cs, 20);
    row("table width is automatic", p.table_width, -1);
    row("outline level is body text", p.outline_level, 0);
    row("tate-chu-yoko position is alone", p.tcy_position, 0);
    row("formatting booleans are false",
        QVariantList{p.page_break_before.value, p.page_break_after.value, p.hidden.value,
                     p.table_look.value, p.section_break.value, p.gothic.value, p.bold.value,
                     p.underline.value, p.italic.value, p.strike.value, p.double_strike.value,
                     p.tcy.value, p.contextual_spacing.value},
        QVariantList{false, false, false, false, false, false, false, false, false, false, false,
                     false, false});
    // Both sides are built by lambdas that run at once: the actual side gathers default, value,
    // colour validity and width for each of the six borders in order, and the expected side
    // repeats one tuple six times.
    row("every border is None, automatic colour, 1 point",
        [&p] {
            QVariantList out;
            for (const BorderProperty *b : {&p.border_top, &p.border_left, &p.border_bottom,
                                            &p.border_right, &p.border_inside_h, &p.border_inside_v})
                out << QVariant(QVariantList{int(b->border_style.default_value),
                                             int(b->border_style.value), b->color.isValid(), b->width});
            return QVariant(out);
        }(),
        [] {
            QVariantList out;
            for (int i = 0; i < 6; ++i)
                out << QVariant(QVariantList{0, 0, false, 1.0});
            return QVariant(out);
        }());
    row("indent values are 0",
        QVariantList{p.indent.left, p.indent.right, p.indent.first_line, p.indent.hanging},
        QVariantList{0, 0, 0, 0});
    row("spacing values are 0",
        QVariantList{p.spacing.before, p.spacing.before_lines, p.spacing.after, p.spacing.after_lines},
        QVariantList{0, 0, 0, 0});
    row("numbering is empty",
        QVariantList{p.numbering.num_id.isEmpty(), p.numbering.level, p.numbering.num_format.isEmpty(),
                     p.numbering.start, p.numbering.level_text.isEmpty()},
        QVariantList{true, 0, true, 0, true});

    // Math node
    const MathFormula::MathItem m;
    row("math node is of unknown kind", int(m.type), int(MathFormula::MathItemType::Unknown));
    row("math node has no text or children", QVariantList{m.text.isNull(), m.children.size()},
        QVariantList{true, 0});
    row("delimiter is round brackets and a bar",
        QStringList{m.delimiter.begin_char, m.delimiter.end_char, m.delimiter.separator_char},
        QStringList{"(", ")", "|"});
    row("fraction has a bar", m.fraction.type, 0);
    row("n-ary operator is an integral with limits under and over",
        QVariantList{m.narray.character, m.narray.limit_location, m.narray.sub_hide, m.narray.sup_hide},
        QVariantList{QString(QChar(0x222B)), 0, false, false});
    row("accent is a circumflex", m.accent.character, QString(QChar(0x0302)));
    row("group character is a bottom brace below",
        QVariantList{m.group_character.character, m.group_character.position,
                     m.group_character.vertical_justification},
        QVariantList{QString(QChar(0x23DF)), 1, 1});
    row("border box hides and strikes nothing",
        QVariantList{m.border_box.hide_top, m.border_box.hide_bot, m.border_box.hide_left,
                     m.border_box.hide_right, m.border_box.strike_h, m.border_box.strike_v,
                     m.border_box.strike_bltr, m.border_box.strike_tlbr},
        QVariantList{false, false, false, false, false, false, false, false});
    row("bar is below", m.bar.position, 1);

    // Drawing object
    const DrawingFigure::DrawingItem d;
    const DrawingFigure::ShapeProperty &sp = d.shape_property;
    const DrawingFigure::LineProperty &line = sp.line_property;
    row("drawing object is a shape", int(d.type), int(DrawingFigure::DrawingItemType::Shape));
    row("shape is a rectangle", int(sp.shape_type), int(DrawingFigure::ShapeType::rect));
    row("shape geometry is empty",
        QVariantList{sp.size, sp.child_size, sp.rect, sp.adjust_values.size(), sp.transforms.size(),
                     sp.paths.size()},
        QVariantList{QSizeF(0, 0), QSizeF(0, 0), QRectF(0, 0, 0, 0), 0, 0, 0});
    row("line has no ends", QVariantList{int(line.head_end), int(line.tail_end)},
        QVariantList{int(DrawingFigure::LineEndType::none), int(DrawingFigure::LineEndType::none)});
    row("line width is not given", line.width, -1.0);
    row("line is a solid mitred flat-capped stroke", QVariantList{line.join, line.cap, line.dash},
        QVariantList{2, 2, 0});
    row("fill is taken from the style",
        QVariantList{int(sp.fill_style.fill_type), sp.fill_style.angle,
                     sp.fill_style.rotate_with_shape, sp.fill_style.gradient_stops.size()},
        QVariantList{int(DrawingFigure::FillType::NotSet), -1.0, true, 0});
    // Reduces a style colour to its validity and its six modifiers, so one expected tuple covers
    // every colour slot below.
    auto colorDefaults = [](const DrawingFigure::ShapeStyleColor &c) {
        return QVariant(QVariantList{c.color.isValid(), c.shade, c.lum_mod, c.lum_off, c.sat_mod,
                                     c.sat_off, c.tint});
    };
    // A colour that is not given and has multipliers of 1.0 and offsets of 0.0 leaves any colour
    // it is applied to unchanged.
    const QVariant neutralColor = QVariantList{false, 1.0, 1.0, 0.0, 1.0, 0.0, 0.0};
    row("line colour is not given and untransformed", colorDefaults(line.color), neutralColor);
    row("fill colour is not given and untransformed", colorDefaults(sp.fill_style.color), neutralColor);
    row("style line colour is not given and untransformed",
        colorDefaults(d.shape_style.line_color), neutralColor);
    row("style font colour is not given and untransformed",
        colorDefaults(d.shape_style.font_color), neutralColor);
    row("style fill is not set",
        QVariantList{int(d.shape_style.fill.fill_type), d.shape_style.fill.angle},
        QVariantList{int(DrawingFigure::FillType::NotSet), -1.0});
    row("text box wraps square with no insets",
        QVariantList{d.body_property.anchor, d.body_property.top_inset, d.body_property.left_inset,
                     d.body_property.right_inset, d.body_property.bottom_inset,
                     d.body_property.wrap_square},
        QVariantList{0, 0.0, 0.0, 0.0, 0.0, true});
    row("picture is uncropped and has no file",
        QVariantList{d.picture.path.isEmpty(), d.picture.src_rect.left, d.picture.src_rect.top,
                     d.picture.src_rect.right, d.picture.src_rect.bottom},
        QVariantList{true, 0.0, 0.0, 0.0, 0.0});
    row("no media and an empty text box",
        QVariantList{d.media_source.isNull(), d.text_box.size()}, QVariantList{true, 0});

    // A transform, gradient stop and path item are built on their own because they are normally
    // only held in lists, which start empty.
    const DrawingFigure::ShapeTransform t;
    row("transform is the identity",
        QVariantList{t.offset, t.child_offset, t.center, t.flip_h, t.flip_v, t.rotation.value,
                     t.rotation.is_set, t.scale_x, t.scale_y},
        QVariantList{QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), false, false, 0.0, false, 1.0, 1.0});
    const DrawingFigure::GradientStop stop;
    row("gradient stop sits at the start", stop.position, 0.0);
    const DrawingFigure::CustomGeometoryPathItem path;
    row("path command is a move with no points", QVariantList{path.command, path.points.size()},
        QVariantList{0, 0});
}

// Compares whole variants, so a nested list has to match element by element; on failure mismatch
// prints both sides.
void tst_records::newRecordDefaults()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QVERIFY2(actual == expected, qPrintable(mismatch(actual, expected)));
}

void tst_records::copiesKeepSetFlags_data()
{
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");

    {
        // Each block builds a value, passes it through a copy or a container and reads the copy
        // back, so the row shows whether value and flag both survive.
        ParagraphItem image;
        image.type = Document::ParagraphItemType::Image;
        image.image_property.rotation = {90.0, true};
        QList<ParagraphItem> list;
        list.append(image);
        // The copy is taken out of the list, not the local image, so the row checks a copy made
        // through the container.
        const ParagraphItem copy = list.at(0);
        QTest::newRow("image rotation survives a list round trip")
            << QVariant(QVariantList{copy.image_property.rotation.value, copy.image_property.rotation.is_set})
            << QVariant(QVariantList{90.0, true});
    }
    {
        // A level read without rotation is still marked read.
        DrawingFigure::ShapeTransform t;
        // Rotation 0.0 with the flag set has to stay apart from a transform that was given no
        // rotation, which also reads 0.0 but unset.
        t.rotation = {0.0, true};
        DrawingFigure::DrawingItem d;
        d.shape_property.transforms.append(t);
        QList<DrawingFigure::DrawingItem> items;
        items.append(d);
        // Reads the transform back through two levels of lists: the item copied into a list, and
        // the transform list inside its shape.
        const DrawingFigure::ShapeTransform copy = items.at(0).shape_property.transforms.last();
        QTest::newRow("transform read without rotation stays marked read")
            << QVariant(QVariantList{copy.rotation.value, copy.rotation.is_set})
            << QVariant(QVariantList{0.0, true});
    }
    {
        DrawingFigure::ShapeTransform t;
        t.rotation = {30.0, true};
        DrawingFigure::ShapeTransform copy;
        // Uses copy assignment onto an existing transform rather than copy construction, so both
        // ways of copying are covered.
        copy = t;
        QTest::newRow("assigned transform keeps its rotation set")
            << QVariant(QVariantList{copy.rotation.value, copy.rotation.is_set})
            << QVariant(QVariantList{30.0, true});
    }
    {
        // A set false is not the same as not given.
        Bool b{false, true};
        Bool copy = b;
        QTest::newRow("bool given as false stays given")
            << QVariant(QVariantList{copy.value, copy.is_set}) << QVariant(QVariantList{false, true});
    }
    {
        BorderStyle e{Document::BorderStyleType::Single, Document::BorderStyleType::Wave, true};
        BorderStyle copy;
        // The target is a new wrapper, default 0 and unset, so all three fields must come from e
        // for the row to pass.
        copy = e;
        QTest::newRow("enum copy keeps default, value and flag")
            << QVariant(QVariantList{int(copy.default_value), int(copy.value), copy.is_set})
            << QVariant(QVariantList{int(Document::BorderStyleType::Single),
                                     int(Document::BorderStyleType::Wave), true});
    }
    {
        ParagraphItem item;
        item.property = everyMarkerSet();
        QList<ParagraphItem> cell;
        cell.append(item);
        ParagraphItem table;
        // Nests the item in a cell list held as the children of a table item, then reads its
        // formatting back through both levels.
        table.children = cell;
        const ParagraphProperty copy = table.children.at(0).property;
        QTest::newRow("formatting copied whole keeps every marker")
            << QVariant(setMarkers(copy)) << QVariant(allMarkerNames());
    }
    {
        ParagraphProperty style = everyMarkerSet();
        // Changing direct's bold must leave style's bold at true, which shows the two records
        // share no state after the copy.
        ParagraphProperty direct = style;
        direct.bold = {false, true};
        QTest::newRow("a copy is independent of its source")
            << QVariant(QVariantList{style.bold.value, direct.bold.value, direct.bold.is_set})
            << QVariant(QVariantList{true, false, true});
    }
}

void tst_records::copiesKeepSetFlags()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QVERIFY2(actual == expected, qPrintable(mismatch(actual, expected)));
}

void tst_records::enumIdentityIsItsValue_data()
{
    QTest::addColumn<BorderStyle>("a");
    QTest::addColumn<BorderStyle>("b");
    QTest::addColumn<bool>("same");

    using B = Document::BorderStyleType;
    QTest::newRow("same value, one given and one not")
        << BorderStyle{B::None, B::Single, true} << BorderStyle{B::None, B::Single, false} << true;
    QTest::newRow("same value, different defaults")
        << BorderStyle{B::None, B::Dotted, true} << BorderStyle{B::Double, B::Dotted, true} << true;
    QTest::newRow("different values, same default and flag")
        << BorderStyle{B::None, B::Single, true} << BorderStyle{B::None, B::Double, true} << false;
    // A new wrapper has value 0, so this row expects None to equal 0.
    QTest::newRow("given None against a new wrapper")
        << BorderStyle{B::None, B::None, true} << BorderStyle() << true;
}

void tst_records::enumIdentityIsItsValue()
{
    QFETCH(BorderStyle, a);
    QFETCH(BorderStyle, b);
    QFETCH(bool, same);

    // Both operators are checked, so neither == nor != can disagree with the expected result.
    QCOMPARE(a == b, same);
    QCOMPARE(a != b, !same);
    // The style writer keys its border classes by the wrapper.
    QHash<BorderStyle, QString> classes;
    // With equal keys the second insert replaces the first entry's value, which gives one entry
    // holding "second"; with different keys there are two entries and a still maps to "first".
    classes.insert(a, QStringLiteral("first"));
    classes.insert(b, QStringLiteral("second"));
    QCOMPARE(classes.size(), same ? 1 : 2);
    QCOMPARE(classes.value(a), same ? QStringLiteral("second") : QStringLiteral("first"));
    // Equal keys have to hash the same under any seed, here 7, or QHash could file them in
    // different buckets.
    if (same)
        QCOMPARE(qHash(a, 7u), qHash(b, 7u));
}

void tst_records::enumResetRestoresDefault_data()
{
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("givenValue");

    QTest::newRow("default None after Double") << int(Document::BorderStyleType::None)
                                               << int(Document::BorderStyleType::Double);
    QTest::newRow("default Single after Wave") << int(Document::BorderStyleType::Single)
                                               << int(Document::BorderStyleType::Wave);
    // When value and default are already equal, reset must still clear the flag.
    QTest::newRow("default kept when value equals it") << int(Document::BorderStyleType::Nil)
                                                       << int(Document::BorderStyleType::Nil);
}

void tst_records::enumResetRestoresDefault()
{
    QFETCH(int, defaultValue);
    QFETCH(int, givenValue);

    // Builds a wrapper that is given and has its value moved off the default; reset must set the
    // value back to the default, keep the default and clear the flag.
    BorderStyle e{Document::BorderStyleType(defaultValue), Document::BorderStyleType(givenValue), true};
    e.reset();
    QCOMPARE(int(e.value), defaultValue);
    QCOMPARE(int(e.default_value), defaultValue);
    QCOMPARE(e.is_set, false);
}

void tst_records::drawingEnumerationValues_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("expected");

    using S = DrawingFigure::ShapeType;
    using L = DrawingFigure::LineEndType;
    using M = MathFormula::MathItemType;
    auto row = [](const char *name, int actual, int expected) {
        QTest::newRow(name) << actual << expected;
    };
    // Renderers dispatch on these numbers and test ranges of them.
    row("line opens the presets", int(S::line), 0);
    // The row name records rect at 4 as the fallback shape, the same kind a new shape property
    // starts with.
    row("rect is the fallback shape 4", int(S::rect), 4);
    row("star32 ends the stars", int(S::star32), 24);
    row("roundRect follows the stars", int(S::roundRect), 25);
    row("ellipse", int(S::ellipse), 34);
    row("rightArrow opens the block arrows", int(S::rightArrow), 43);
    row("swooshArrow ends the block arrows", int(S::swooshArrow), 71);
    row("arc opens the line-like range", int(S::arc), 88);
    row("straightConnector1", int(S::straightConnector1), 95);
    row("curvedConnector5 closes the line-like range", int(S::curvedConnector5), 103);
    row("callout1 follows the connectors", int(S::callout1), 104);
    row("plus precedes the flowchart shapes", int(S::plus), 130);
    row("flowChartProcess", int(S::flowChartProcess), 131);
    row("flowChartOffpageConnector", int(S::flowChartOffpageConnector), 159);
    row("actionButtonBlank", int(S::actionButtonBlank), 160);
    row("gear6", int(S::gear6), 172);
    row("mathPlus", int(S::mathPlus), 175);
    row("chartPlus is the last preset", int(S::chartPlus), 186);
    // Custom geometry sits directly after chartPlus, the last preset at 186.
    row("custom geometry is value 187", int(S::customGeometry), 187);
    row("line end arrow", int(L::arrow), 0);
    row("line end diamond", int(L::diamond), 1);
    row("line end none", int(L::none), 2);
    row("line end oval", int(L::oval), 3);
    row("line end stealth", int(L::stealth), 4);
    row("line end triangle", int(L::triangle), 5);
    row("fill NoFill", int(DrawingFigure::FillType::NoFill), 3);
    row("drawing object Media", int(DrawingFigure::DrawingItemType::Media), 3);
    row("math Number opens the kinds", int(M::Number), 0);
    row("math Matrix", int(M::Matrix), 15);
    row("math MatrixRow", int(M::MatrixRow), 16);
    row("math Superscript", int(M::Superscript), 22);
    row("math Unknown closes the kinds", int(M::Unknown), 23);
}

// Plain integer comparison; the row name says which enumerator moved.
void tst_records::drawingEnumerationValues()
{
    QFETCH(int, actual);
    QFETCH(int, expected);
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(tst_records)
#include "tst_records.moc"
