// The Markdown span parser on arbitrary text: the first three bytes pick
// the switches, the rest is the text (UTF-8, or UTF-16 to reach lone
// surrogates).

#include <QHash>
#include <QList>

#include "fuzzinput.h"
#include "fuzzsupport.h"
#include "reader/mdentitytable.h"
#include "reader/mdspanparser.h"
#include "spanbalance.h"

namespace {

const QHash<QString, QString>* entities = nullptr;

void checkBalanced(const MdSpanList& items, bool bounded)
{
    const QString problem = spanBalanceProblem(items, bounded ? MdSpanParser::maxMarkDepth : 0);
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
    const FuzzInput::MdSpanInput input = FuzzInput::mdSpanInput(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    const ReadingMarkdownFormat& format = input.format;
    const QString& text = input.text;

    QHash<QString, MdSpanItem> references;
    MdSpanParser parser(format, *entities, references, input.replace_references);
    parser.setDecodeCharacterReferences(input.decode_references);
    parser.setBoundMarkDepth(input.bound_marks);
    MdSpanList items;
    const int last = parser.parseMdSpan(text, items);
    FUZZ_CHECK(last >= -1 && last <= text.size());
    checkBalanced(items, input.bound_marks);

    // A second text with the definitions of the first one known.
    MdSpanParser again(format, *entities, references, true);
    again.setBoundMarkDepth(input.bound_marks);
    MdSpanList more;
    again.parseMdSpan(text, more);
    checkBalanced(more, input.bound_marks);
    return 0;
}
