#ifndef MDSPANKIND_H
#define MDSPANKIND_H

#include <QtGlobal>

// Kinds of the span items. They are bits: a closing marker is its construct's
// value plus Closing, and a run of three marks opens two constructs at once
// (0xa0, 0x140, 0xa) until the post-pass splits it.
namespace MdSpanKind {
enum Value : quint64 {
    Text = 0x0,
    TateChuYoko = 0x1,
    EmphasisDot = 0x2,
    EmphasisDotAngle = 0x4,
    EmphasisSesame = 0x8,
    Ruby = 0x10,
    StrongAsterisk = 0x20,
    StrongUnderscore = 0x40,
    EmphasisAsterisk = 0x80,
    EmphasisUnderscore = 0x100,
    Link = 0x200,
    LinkDefinition = 0x400,
    CodeSpan = 0x800,
    Strikethrough = 0x1000,
    RawHtml = 0x2000,
    AutoLink = 0x4000,
    ParagraphBreak = 0x1000000,
    LineBreak = 0x2000000,
    Group = 0x40000000,
    Closing = 0x80000000
};

// The kind without its Closing bit.
inline quint64 base(quint64 kind) { return kind & ~quint64(Closing); }
inline bool isClosing(quint64 kind) { return (kind & Closing) != 0; }
}

#endif // MDSPANKIND_H
