#ifndef WORDXML_H
#define WORDXML_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// How every Word part is looked at: elements and attributes by their local
// name whatever their prefix, and parts parsed with namespaces on, refusing a
// DOCTYPE that declares entities.
class WordXml
{
public:
    // The local name of a node ("p" for w:p), also when it was built without namespaces.
    static QString localName(const QDomNode& node);
    static bool is(const QDomNode& node, const char* local_name);

    // The value of the first attribute with that local name; empty when none.
    static QString attribute(const QDomElement& element, const QString& local_name,
                             const QString& default_value = QString());
    static bool hasAttribute(const QDomElement& element, const QString& local_name);

    // The first child element with that local name, or a null element.
    static QDomElement firstChild(const QDomElement& element, const QString& local_name);

    // The first element below element, in document order, with that local
    // name, or a null element.
    static QDomElement firstDescendant(const QDomElement& element, const char* local_name);

    // The namespace a prefix stands for at element: declared on it or on an
    // ancestor (in a tree parsed with namespaces, only the prefixes a Choice
    // requires are kept, on the Choice); empty when none is.
    static QString namespaceOf(const QDomElement& element, const QString& prefix);

    // The branch of an mc:AlternateContent that is read: the first Choice
    // all of whose required prefixes stand for namespaces of markup the
    // reader draws (shapes, groups, canvases), else the Fallback, which is
    // what Word shows where it does not know the Choice; a null element
    // when there is neither.
    static QDomElement alternateBranch(const QDomElement& alternate);

    // Whether an element Word writes among blocks, in a paragraph or in a
    // run shows nothing in a book, wherever it stands: the marks of ranges
    // (bookmarks, comments, permissions, moves, changes of custom XML),
    // proofing marks, what was deleted or moved away, and the marks of runs
    // (where Word last broke the page, references of comments, note marks).
    static bool showsNothing(const QString& local_name);

    // The Warning for alternate content none of whose branches is read;
    // where tells where it stands ("in paragraph 3"). Empty when a branch
    // is read, or when its choices hold nothing.
    static QString unreadAlternateMessage(const QDomElement& alternate, const QString& where);
    // The Warning for an element that a walk over blocks, or a reader of a
    // paragraph or a run, meets and no reader takes: an unknown element, a
    // part of the date Word fills in, alternate content none of whose
    // branches is read. Empty for what shows nothing and the properties of
    // sections, tables, rows and cells.
    static QString unreadElementMessage(const QDomElement& element, const QString& where);

    // Where a walk over blocks (of the body, a cell, a note, a text box)
    // goes on: block elements in document order, content controls, custom
    // XML and alternate content opened up at every level they are nested in.
    // enterBlock gives element itself, or the first block inside it;
    // nextBlock the block after element. Alternate content none of whose
    // branches is read is a block of its own, for the walk to tell.
    // A document that holds more than one body is read body after body.
    static QDomElement enterBlock(QDomElement element);
    static QDomElement nextBlock(const QDomElement& element);
    // The first block of the main part's document element.
    static QDomElement firstBodyBlock(const QDomElement& document);

    // The wrappers Word writes around runs, whose runs are read as the
    // paragraph's own: links, simple fields, insertions and moves, content
    // controls, custom XML, smart tags and directions of text.
    static bool wrapsRuns(const QDomElement& element);
    // Where such a wrapper keeps its runs: a content control in its
    // sdtContent, any other in itself.
    static QDomElement wrappedContent(const QDomElement& wrapper);
    // Whether a child of a wrapper's content is its formatting or
    // properties, which show nothing.
    static bool isWrapperProperty(const QDomElement& child);

    // Blocks written inside a paragraph (template tools write a loop's
    // paragraphs, or a content control holding a table, inside the
    // paragraph that held its tag, or inside a link or a field there) come
    // out of it, at any depth below root: the words before each block and
    // after the last stay paragraphs of their own (with the paragraph's
    // properties: its list number, heading level and page break before with
    // the first, its section end with the last), in their order, each
    // inside a copy of the wrappers they stood in, so a link leads from its
    // words on both sides; what shows no words makes no paragraph. A simple
    // field's instruction stays with its first words, the words after a
    // block stay plain words.
    // work (optional) counts what it took: the elements looked at and the
    // nodes moved or made, each in proportion to the part's size.
    struct LiftWork {
        qint64 looked_at = 0;
        qint64 moved = 0;
    };
    static void liftBlocksOutOfParagraphs(const QDomElement& root, LiftWork* work = nullptr);

    // The largest part that is read into memory, in bytes: a part unpacks
    // to many times its packed size, and its text must fit in one QString.
    static constexpr qint64 maxPartSize = Q_INT64_C(256) * 1024 * 1024;

    // Why a part cannot be read, checked before reading it.
    enum class Problem { None, Missing, TooLarge, EntityDeclaration, TooDeep, Malformed };

    // Parses the file into doc with namespace processing through the one
    // bounded DOM builder. False when the file is missing, larger than
    // maxPartSize, not well-formed, nested too deep or declares entities;
    // problem (optional) tells which.
    static bool loadPart(const QString& path, QDomDocument& doc, Problem* problem = nullptr);
    // The same for bytes already read; line and column (optional) tell
    // where the reader stopped when they are not well-formed.
    static bool parse(const QByteArray& data, bool namespaces, QDomDocument& doc, Problem* problem = nullptr,
                      int* line = nullptr, int* column = nullptr);

    // What loadPart would find wrong with the file, without keeping its tree.
    static Problem check(const QString& path);

    // The Error given for a part larger than maxPartSize; name is its part name.
    static QString tooLargeMessage(const QString& name, qint64 size);
};

#endif // WORDXML_H
