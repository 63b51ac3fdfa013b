// The Markdown span parser on arbitrary text: the first three bytes pick
// the switches, the rest is the text (UTF-8, or UTF-16 to reach lone
// surrogates).

#include <QHash>
#include <QList>

#include "fuzzsupport.h"
#include "reader/mdentitytable.h"
#include "reader/mdspanparser.h"
#include "spanbalance.h"

namespace {

const QHash<QString, QString>* entities = nullptr;

void checkBalanced(const QList<MdSpanItem>& items)
{
    const QString problem = spanBalanceProblem(items);
    if (!problem.isEmpty())
        FuzzSupport::fail(qPrintable(problem), __FILE__, __LINE__);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    entities = new QHash<QString, QString>(MdEntityTable::table());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const quint64 bits = FuzzSupport::takeSwitches(data, size, 24);
    ReadingMarkdownFormat format;
    bool* const fields[] = {
        &format.page_break_before_h1, &format.convert_crlf_to_br, &format.keep_whitespace,
        &format.backslash_escape, &format.ruby_den, &format.ruby, &format.ruby_paren, &format.em_mark,
        &format.em_mark2, &format.em_mark_comma, &format.tcy, &format.strong_asterisk,
        &format.strong_underscore, &format.emphasis_asterisk, &format.emphasis_underscore,
        &format.strikethrough, &format.links, &format.code_span,
    };
    const int count = int(sizeof(fields) / sizeof(fields[0]));
    for (int i = 0; i < count; i++)
        *fields[i] = (bits >> i) & 1;
    const bool decode = (bits >> count) & 1;
    const bool replace_references = (bits >> (count + 1)) & 1;
    const bool utf16 = (bits >> (count + 2)) & 1;

    const QString text = utf16
            ? QString::fromUtf16(reinterpret_cast<const char16_t*>(data), int(size / 2))
            : QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));

    QHash<QString, MdSpanItem> references;
    MdSpanParser parser(format, *entities, references, replace_references);
    parser.setDecodeCharacterReferences(decode);
    QList<MdSpanItem> items;
    const int last = parser.parseMdSpan(text, items);
    FUZZ_CHECK(last >= -1 && last <= text.size());
    checkBalanced(items);

    // A second text with the definitions of the first one known.
    MdSpanParser again(format, *entities, references, true);
    QList<MdSpanItem> more;
    again.parseMdSpan(text, more);
    checkBalanced(more);
    return 0;
}
