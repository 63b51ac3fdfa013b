// The references to ids that the raw HTML of a Markdown page makes: each
// must name an element its page holds, and one of the kind it names (a
// label a control, a list of suggestions a datalist). A page is written out
// a few blocks at a time; a reference to an id still to come holds back the
// blocks from its own on, until the id comes, the page ends, or it has held
// too many back.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QRegularExpression>
#include <QVector>

#include "reader/rawhtmlsanitizer.h"

namespace {

// What holds an id, as references name it.
enum IdHolder : quint8 {
    AnyElement = 1,
    Labelable = 2,  // a control a label may name
    DataList = 4,
};

// The attributes that name ids of their page: on any element, or on the
// element named; one id or a list of them; what they may name.
struct IdReference
{
    const char* element;
    const char* attribute;
    bool list;
    quint8 names;
};

const IdReference kReferences[] = {
    { nullptr, "aria-describedby", true, AnyElement },
    { nullptr, "aria-labelledby", true, AnyElement },
    { nullptr, "aria-flowto", true, AnyElement },
    { nullptr, "aria-owns", true, AnyElement },
    { nullptr, "aria-controls", true, AnyElement },
    { "label", "for", false, Labelable },
    { "output", "for", true, AnyElement },
    { "input", "list", false, DataList },
};

// Past so many nodes held back, a reference waits no longer.
const int kHeldNodes = 512;

quint8 holderOf(const QDomElement& element)
{
    const QString name = element.tagName();
    quint8 holder = AnyElement;
    static const QStringList labelable = { QStringLiteral("button"), QStringLiteral("meter"),
                                           QStringLiteral("output"), QStringLiteral("progress"),
                                           QStringLiteral("select"), QStringLiteral("textarea") };
    if (labelable.contains(name)
        || (name == QLatin1String("input")
            && element.attribute(QStringLiteral("type")).compare(QLatin1String("hidden"), Qt::CaseInsensitive) != 0))
        holder |= Labelable;
    if (name == QLatin1String("datalist"))
        holder |= DataList;
    return holder;
}

bool applies(const IdReference& reference, const QDomElement& element)
{
    return (!reference.element || element.tagName() == QLatin1String(reference.element))
           && element.hasAttribute(QLatin1String(reference.attribute));
}


bool makesReference(const QDomElement& element)
{
    if (!element.hasAttributes())
        return false;
    for (const IdReference& reference : kReferences) {
        if (applies(reference, element))
            return true;
    }
    return false;
}

// Every element below root (root too) that holds an id, or makes a reference.
void collect(const QDomNode& root, QHash<QString, quint8>* ids, QVector<QDomElement>* referring)
{
    if (!root.isElement())
        return;
    QVector<QDomElement> below{ root.toElement() };
    while (!below.isEmpty()) {
        const QDomElement element = below.takeLast();
        if (element.hasAttributes()) {
            if (ids && element.hasAttribute(QStringLiteral("id")))
                (*ids)[element.attribute(QStringLiteral("id"))] |= holderOf(element);
            if (referring && makesReference(element))
                referring->append(element);
        }
        for (QDomElement child = element.lastChildElement(); !child.isNull(); child = child.previousSiblingElement())
            below.append(child);
    }
}

} // namespace

bool EpubMakerThread::makesIdReference(const QDomElement& element)
{
    return makesReference(element);
}

bool EpubMakerThread::resolveReferences(PageIds& ids, QDomElement element, const QHash<QString, quint8>& known,
                                        bool final)
{
    static const QRegularExpression blanks(QStringLiteral("[ \t\n\f\r]+"));
    bool resolved = true;
    for (const IdReference& reference : kReferences) {
        if (!applies(reference, element))
            continue;
        const QString attribute = QLatin1String(reference.attribute);
        const QString value = element.attribute(attribute);
        const QStringList named = value.split(blanks, Qt::SkipEmptyParts);
        QStringList kept;
        bool missing = named.isEmpty() || (!reference.list && named.size() > 1);
        for (const QString& id : named) {
            // A heading holds the id the page gave it.
            const QString held = run.carried_heading_ids.value(ids.page_file + QLatin1Char('\n') + id, id);
            if (known.value(held) & reference.names)
                kept.append(held);
            else
                missing = true;
        }
        if (missing && !final) {
            resolved = false;
            continue;
        }
        if (kept.isEmpty() || (!reference.list && kept.size() > 1)) {
            element.removeAttribute(attribute);
        } else if (kept.join(QLatin1Char(' ')) != value) {
            element.setAttribute(attribute, kept.join(QLatin1Char(' ')));
        }
        if (missing && !ids.told.contains(attribute)) {
            ids.told.insert(attribute);
            RawHtmlSanitizer::Finding finding;
            finding.kind = QStringLiteral("reference:") + attribute;
            finding.message = RawHtmlSanitizer::referenceMessage(attribute, value);
            report(Document::ReportLevel::Warning, RawHtmlSanitizer::reportText(finding, ids.chapter));
        }
    }
    return resolved;
}

QDomNode EpubMakerThread::foldingReferences(PageIds& ids, const QDomElement& tree, const QDomElement& parent,
                                            const FoldedBlocks& folded)
{
    const QDomNode first = folded.mark.isNull() ? parent.firstChild() : folded.mark.nextSibling();
    const QDomNode last = parent.lastChild();
    if (first.isNull() || first == last)
        return QDomNode();
    if (!run.carried_references) {
        for (QDomNode node = first; node != last; node = node.nextSibling())
            collect(node, &ids.folded, nullptr);
        return QDomNode();
    }
    QHash<QString, quint8> known = ids.folded;
    collect(tree, &known, nullptr);
    int held = 0;
    for (QDomNode node = first; node != last; node = node.nextSibling())
        ++held;
    const bool final = held > kHeldNodes;
    for (QDomNode node = first; node != last; node = node.nextSibling()) {
        QVector<QDomElement> referring;
        collect(node, nullptr, &referring);
        bool waits = false;
        for (const QDomElement& element : qAsConst(referring))
            waits = !resolveReferences(ids, element, known, final) || waits;
        if (waits)
            return node;
        collect(node, &ids.folded, nullptr);
    }
    return QDomNode();
}

void EpubMakerThread::settlePageReferences(PageIds& ids, const QDomElement& tree)
{
    if (!run.carried_references)
        return;
    QHash<QString, quint8> known = ids.folded;
    QVector<QDomElement> referring;
    collect(tree, &known, &referring);
    for (const QDomElement& element : qAsConst(referring))
        resolveReferences(ids, element, known, true);
}
