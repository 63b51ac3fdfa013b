#ifndef DOCUMENT_H
#define DOCUMENT_H

#include <QObject>

// The enumerations shared by readers, the conversion run and the programs.
// They are registered with the meta-object system so their key names print in
// reports and they cross threads as signal arguments. Names and values are
// stored in project files: keep them. They share one namespace, so their
// keys are scoped.
namespace Document {
Q_NAMESPACE

enum class ParagraphItemType {
    Text = 0, Br = 1, PageBreak = 2, RenderedPageBreak = 3, SectionSeparator = 4, Image = 5,
    Multimedia = 6, Table = 7, TableRow = 8, TableColumn = 9, TableColumnContinue = 10,
    Property = 11, BookmarkStart = 12, BookmarkEnd = 13, BookmarkLinkStart = 14,
    BookmarkLinkEnd = 15, HyperLinkStart = 16, HyperLinkEnd = 17, FootnoteReference = 18,
    MathBlock = 19, MathInline = 20, Drawing = 21, HorizontalRule = 22, DomNode = 23, Unknown = 24
};
Q_ENUM_NS(ParagraphItemType)

enum class ContentType {
    Blank = 0, Word = 1, Text = 2, Image = 3, Toc = 4, Unknown = 5, Pdf = 6, Markdown = 7,
    DontSave = 999
};
Q_ENUM_NS(ContentType)

enum class ImageHandlingType { None = 0, Fix = 1, Scroll = 2, Unknown = 3 };
Q_ENUM_NS(ImageHandlingType)

enum class PageSpreadType { Center = 0, Left = 1, Right = 2 };
Q_ENUM_NS(PageSpreadType)

enum class FirstPagePosition { Odd = 0, Even = 1, Unknown = 2 };
Q_ENUM_NS(FirstPagePosition)

enum class TextFlowDirection { None = 0, Auto = 1, Vertical = 2, Horizontal = 3 };
Q_ENUM_NS(TextFlowDirection)

enum class BookLayout { Reflowable = 0, PrePaginated = 1 };
Q_ENUM_NS(BookLayout)

enum class PrimaryWritingMode { Horizontal_RL = 0, Horizontal_LR = 1, Vertical_RL = 2, Vertical_LR = 3 };
Q_ENUM_NS(PrimaryWritingMode)

enum class AlignmentType { None = 0, Left = 1, Center = 2, Right = 3, Distribute = 4 };
Q_ENUM_NS(AlignmentType)

enum class VerticalAlignmentType { None = 0, Top = 1, Center = 2, Both = 3, Bottom = 4 };
Q_ENUM_NS(VerticalAlignmentType)

enum class EmphasisMarkType { None = 0, Circle = 1, Comma = 2, Dot = 3, UnderDot = 4 };
Q_ENUM_NS(EmphasisMarkType)

enum class BorderStyleType {
    None = 0, Nil = 1, Single = 2, Thick = 3, Double = 4, Dotted = 5, Dashed = 6, DotDash = 7,
    DotDotDash = 8, Triple = 9, DashSmallGap = 10, ThinThickSmallGap = 11,
    ThickThinSmallGap = 12, ThinThickThinSmallGap = 13, ThickThinMediumGap = 14,
    ThinThickMediumGap = 15, ThinThickThinMediumGap = 16, ThickThinLargeGap = 17,
    ThinThickLargeGap = 18, ThinThickThinLargeGap = 19, Wave = 20, DoubleWave = 21,
    DashDotStroked = 22, ThreeDEngrave = 23, ThreeDEmboss = 24
};
Q_ENUM_NS(BorderStyleType)

enum class TableStylePropertyType {
    None = 0, FirstRow = 1, LastRow = 2, FirstColumn = 3, LastColumn = 4, Band1Vertical = 5,
    Band2Vertical = 6, Band1Horizontal = 7, Band2Horizontal = 8
};
Q_ENUM_NS(TableStylePropertyType)

enum class FieldItemType { Unknown = 0, Reference = 1, HyperLink = 2, Ruby = 3 };
Q_ENUM_NS(FieldItemType)

enum class FieldItemState { Command = 0, Text = 1 };
Q_ENUM_NS(FieldItemState)

enum class ReportLevel { Normal = 0, Warning = 1, Error = 2, Fatal = 3 };
Q_ENUM_NS(ReportLevel)

// Registers the meta-types that cross threads ("ReportLevel" among them).
// Safe to call more than once.
void registerMetaTypes();

}

Q_DECLARE_METATYPE(Document::ReportLevel)

#endif
