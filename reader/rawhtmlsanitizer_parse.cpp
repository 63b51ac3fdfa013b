// Reading HTML with the HTML5 parser (libgumbo) into DOM nodes.
//
// Two limits keep the parser within bounds on hostile input. Its time grows
// with the nesting depth (each start tag looks through the open elements),
// so start tags deeper than kMaxDepth are left out before it reads the text.
// Its memory is capped by its allocator, which also frees the tree without
// the parser's own, recursive, teardown.

#include "reader/rawhtmlsanitizer_p.h"

#include <QCoreApplication>
#include <QDomDocument>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

#include <gumbo.h>

#include "document/asciichars.h"

using namespace RawHtml;

namespace {

// ---- memory ----

// The parser's tree is held while the body is built a run at a time, so its
// blocks are packed tight: small ones (nodes, their text, short vectors)
// come from chunks by size class with one word before each naming its
// class, freed ones kept for reuse; larger ones are taken from the system
// one by one, linked so that all can be freed at once.
const size_t kWord = sizeof(void*);
const size_t kSmallest = kWord;
const size_t kLargestSmall = 512;
const size_t kClasses = kLargestSmall / kWord;
const size_t kChunkBytes = 256 * 1024;
const size_t kLargeTag = ~size_t(0);
// Under AddressSanitizer every block is the system's own, so that a read
// past one is caught.
#if defined(__SANITIZE_ADDRESS__)
const bool kPackSmall = false;
#else
const bool kPackSmall = true;
#endif

struct LargeHeader
{
    LargeHeader* prev;
    LargeHeader* next;
    size_t size;
    size_t tag;  // right before the block, where a small block has its class
};

struct Chunk
{
    Chunk* next;
};

struct Arena
{
    LargeHeader large { &large, &large, 0, kLargeTag };
    Chunk* chunks = nullptr;
    char* bump = nullptr;       // free room in the newest chunk
    char* bump_end = nullptr;
    void* free_blocks[kClasses] = {};  // freed small blocks by class, linked through their first word
    size_t live = 0;            // taken from the system
    size_t budget = 0;
    bool out_of_memory = false;  // the system refused a block the budget allowed
    std::jmp_buf* escape = nullptr;
};

void* arenaTake(Arena* arena, size_t size)
{
    void* block = nullptr;
    if (arena->live + size <= arena->budget) {
        block = std::malloc(size);
        arena->out_of_memory = !block;
    }
    if (!block)
        std::longjmp(*arena->escape, 1);  // the parser keeps nothing of its own outside the arena
    arena->live += size;
    return block;
}

void* arenaAllocate(void* userdata, size_t size)
{
    Arena* arena = static_cast<Arena*>(userdata);
    if (kPackSmall && size <= kLargestSmall) {
        const size_t index = (qMax(size, kSmallest) + kWord - 1) / kWord - 1;
        size_t* block = static_cast<size_t*>(arena->free_blocks[index]);
        if (block) {
            arena->free_blocks[index] = *reinterpret_cast<void**>(block);
        } else {
            const size_t bytes = (index + 2) * kWord;  // the class's size and its word
            if (size_t(arena->bump_end - arena->bump) < bytes) {
                Chunk* chunk = static_cast<Chunk*>(arenaTake(arena, kChunkBytes));
                chunk->next = arena->chunks;
                arena->chunks = chunk;
                arena->bump = reinterpret_cast<char*>(chunk) + sizeof(Chunk);
                arena->bump_end = reinterpret_cast<char*>(chunk) + kChunkBytes;
            }
            size_t* word = reinterpret_cast<size_t*>(arena->bump);
            arena->bump += bytes;
            *word = index;
            block = word + 1;
        }
        return block;
    }
    LargeHeader* header = static_cast<LargeHeader*>(arenaTake(arena, sizeof(LargeHeader) + size));
    header->size = sizeof(LargeHeader) + size;
    header->tag = kLargeTag;
    header->prev = &arena->large;
    header->next = arena->large.next;
    arena->large.next->prev = header;
    arena->large.next = header;
    return header + 1;
}

void arenaDeallocate(void* userdata, void* pointer)
{
    if (!pointer)
        return;
    Arena* arena = static_cast<Arena*>(userdata);
    const size_t tag = static_cast<size_t*>(pointer)[-1];
    if (tag != kLargeTag) {
        *static_cast<void**>(pointer) = arena->free_blocks[tag];
        arena->free_blocks[tag] = pointer;
        return;
    }
    LargeHeader* header = static_cast<LargeHeader*>(pointer) - 1;
    header->prev->next = header->next;
    header->next->prev = header->prev;
    arena->live -= header->size;
    std::free(header);
}

void arenaFreeAll(Arena& arena)
{
    LargeHeader* header = arena.large.next;
    while (header != &arena.large) {
        LargeHeader* next = header->next;
        std::free(header);
        header = next;
    }
    arena.large.next = arena.large.prev = &arena.large;
    while (arena.chunks) {
        Chunk* next = arena.chunks->next;
        std::free(arena.chunks);
        arena.chunks = next;
    }
    arena.bump = arena.bump_end = nullptr;
    std::fill(std::begin(arena.free_blocks), std::end(arena.free_blocks), nullptr);
    arena.live = 0;
}

// Only trivially destructible objects live in this frame, so leaving the
// parser through longjmp skips no destructor.
GumboOutput* parseInArena(const GumboOptions* options, const char* data, size_t size, Arena* arena)
{
    std::jmp_buf escape;
    arena->escape = &escape;
    if (setjmp(escape) != 0)
        return nullptr;
    return gumbo_parse_with_options(options, data, size);
}

// ---- nesting ----

bool isAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

QSet<QByteArray> byteSetOf(const char* words)
{
    QSet<QByteArray> set;
    for (const QByteArray& word : QByteArray(words).split(' ')) {
        if (!word.isEmpty())
            set.insert(word);
    }
    return set;
}

// Follows the open elements the way an HTML5 parser builds them, closely
// enough to know the depth: void elements, elements closed by the start of
// another (p, li, dd, dt, headings, options, ruby text, table parts), raw
// text, comments, foreign content, and the formatting elements the parser
// opens again (its list of active formatting elements: a "<b>" left open
// before paragraphs is opened again in each, and around all that follows).
// Start tags that would go deeper than the limit are cut out, with their end
// tags; so are those of formatting elements that would be open more than
// three times alike, or make the list longer than its bound: past those,
// each block would be opened inside the last, the tree as deep as the text
// is long, and the parser's work (and every walk after it) the square of it.
class NestingLimiter
{
public:
    NestingLimiter(const QByteArray& html, int max_depth) : m_html(html), m_max(max_depth) {}

    QByteArray run();

    // Cut ranges of the original: offset and length, in order.
    QVector<QPair<int, int>> cuts;

    // Formatting elements alike (by name and attributes) open at once, and
    // the list of active formatting elements after its last marker, at most.
    static const int kAlikeOpen = 3;
    static const int kActive = 32;

private:
    // The scopes an element bounds, as the parser's "has an element in
    // scope" checks see them.
    enum Scope : quint8 {
        DefaultScope = 1,
        ListScope = 2,
        TableScope = 4,
    };

    struct Open
    {
        QByteArray name;
        bool foreign;
        quint8 bounds;
        bool marker = false;  // it puts a marker in the list of active formatting elements
        int active = -1;      // the id of the list entry it stands for
        QByteArray alike;     // a formatting element's name and attributes
    };

    // An entry of the list of active formatting elements.
    struct Active
    {
        int id;
        QByteArray name;  // empty for a marker
        QByteArray alike;
        int open;         // where it stands in the stack while open there
    };

    int parseTag(int from, QByteArray* name, bool* self_closing) const;
    int find(const char* text, int from) const;
    int findEndOfRawText(const QByteArray& name, int from) const;
    int findOpen(const QByteArray& name, Scope scope) const;
    bool inForeign() const { return !m_stack.isEmpty() && m_stack.last().foreign; }
    void push(const QByteArray& name, bool foreign);
    void popTo(int size);
    void remove(int index);
    bool isOpen(const Active& entry) const;
    int lastMarker() const;
    // Entries after the last marker that the parser opens again, once the
    // stack is cut to size.
    int toReopen(int size) const;
    void reconstruct();
    void text(int from, int to);
    void startTag(const QByteArray& name, const QByteArray& attributes, bool self_closing, int begin, int end);
    void endTag(const QByteArray& name, int begin, int end);
    bool formattingEnd(const QByteArray& name);

    const QByteArray& m_html;
    const int m_max;
    QVector<Open> m_stack;
    QVector<Active> m_active;
    int m_next_active = 0;
    QHash<QByteArray, int> m_cut_open;  // cut start tags by name whose end tags are still to come
    QHash<QByteArray, int> m_open_count;  // open elements by name, to skip searches for none
    QHash<QByteArray, int> m_alike_open;  // open formatting elements by name and attributes
};

const QSet<QByteArray>& formattingNames()
{
    static const QSet<QByteArray> set = byteSetOf("a b big code em font i nobr s small strike strong tt u");
    return set;
}

// The elements the parser treats as special: an end tag does not close an
// element of another name above one of these.
const QSet<QByteArray>& specialNames()
{
    static const QSet<QByteArray> set = byteSetOf(
        "address applet area article aside base basefont bgsound blockquote body br button caption center col "
        "colgroup dd details dir div dl dt embed fieldset figcaption figure footer form frame frameset h1 h2 h3 h4 "
        "h5 h6 head header hgroup hr html iframe img input keygen li link listing main marquee menu meta nav "
        "noembed noframes noscript object ol p param plaintext pre script section select source style summary "
        "table tbody td template textarea tfoot th thead title tr track ul wbr xmp");
    return set;
}

int NestingLimiter::find(const char* text, int from) const
{
    return m_html.indexOf(text, from);
}

// Reads a tag from its name on: gives the offset after its ">", or -1 when
// the text ends inside it (the parser then drops it).
int NestingLimiter::parseTag(int from, QByteArray* name, bool* self_closing) const
{
    const char* p = m_html.constData();
    const int n = m_html.size();
    int j = from;
    while (j < n && !AsciiChars::isBlank(p[j]) && p[j] != '/' && p[j] != '>')
        ++j;
    *name = QByteArray(p + from, j - from).toLower();
    *self_closing = false;
    while (true) {
        while (j < n && (AsciiChars::isBlank(p[j]) || p[j] == '/')) {
            if (p[j] == '/')
                *self_closing = j + 1 < n && p[j + 1] == '>';
            ++j;
        }
        if (j >= n)
            return -1;
        if (p[j] == '>')
            return j + 1;
        *self_closing = false;
        ++j;  // a name may start with "="
        while (j < n && !AsciiChars::isBlank(p[j]) && p[j] != '/' && p[j] != '>' && p[j] != '=')
            ++j;
        while (j < n && AsciiChars::isBlank(p[j]))
            ++j;
        if (j < n && p[j] == '=') {
            ++j;
            while (j < n && AsciiChars::isBlank(p[j]))
                ++j;
            if (j < n && (p[j] == '"' || p[j] == '\'')) {
                const char* close = static_cast<const char*>(std::memchr(p + j + 1, p[j], size_t(n - j - 1)));
                if (!close)
                    return -1;
                j = int(close - p) + 1;
            } else {
                while (j < n && !AsciiChars::isBlank(p[j]) && p[j] != '>')
                    ++j;
            }
        }
    }
}

int NestingLimiter::findEndOfRawText(const QByteArray& name, int from) const
{
    const QByteArray closing = "</" + name;
    int at = from;
    while (true) {
        at = m_html.indexOf("</", at);
        if (at < 0)
            return m_html.size();
        const int after = at + closing.size();
        if (after <= m_html.size() && qstrnicmp(m_html.constData() + at, closing.constData(), uint(closing.size())) == 0
            && (after == m_html.size() || AsciiChars::isBlank(m_html.at(after)) || m_html.at(after) == '/'
                || m_html.at(after) == '>'))
            return at;
        at += 2;
    }
}

int NestingLimiter::findOpen(const QByteArray& name, Scope scope) const
{
    if (m_open_count.value(name) == 0)
        return -1;
    for (int k = m_stack.size() - 1; k >= 0; --k) {
        const Open& open = m_stack.at(k);
        if (open.name == name)
            return k;
        if ((open.bounds & scope) || open.foreign)
            return -1;
    }
    return -1;
}

void NestingLimiter::push(const QByteArray& name, bool foreign)
{
    static const QSet<QByteArray> kScope = byteSetOf(
        "applet caption html table td th marquee object template button");
    static const QSet<QByteArray> kListScope = byteSetOf(
        "applet caption html table td th marquee object template ol ul dl address article aside blockquote "
        "center details dialog dir div fieldset figcaption figure footer header hgroup main menu nav section "
        "summary");
    static const QSet<QByteArray> kTableScope = byteSetOf("html table template");
    quint8 bounds = 0;
    if (!foreign) {
        if (kScope.contains(name))
            bounds |= DefaultScope;
        if (kListScope.contains(name))
            bounds |= ListScope;
        if (kTableScope.contains(name))
            bounds |= TableScope;
    }
    static const QSet<QByteArray> kMarkers = byteSetOf("applet object marquee template td th caption");
    Open open { name, foreign, bounds, false, -1, QByteArray() };
    open.marker = !foreign && kMarkers.contains(name);
    m_stack.append(open);
    ++m_open_count[name];
    if (open.marker)
        m_active.append(Active { m_next_active++, QByteArray(), QByteArray(), -1 });
}

void NestingLimiter::popTo(int size)
{
    while (m_stack.size() > size)
        remove(m_stack.size() - 1);
}

// An element leaves the stack; one that put a marker in the list clears
// the list up to it.
void NestingLimiter::remove(int index)
{
    const Open& open = m_stack.at(index);
    auto count = m_open_count.find(open.name);
    if (--*count == 0)
        m_open_count.erase(count);
    if (!open.alike.isEmpty()) {
        auto alike = m_alike_open.find(open.alike);
        if (--*alike == 0)
            m_alike_open.erase(alike);
    }
    if (open.marker) {
        const int marker = lastMarker();
        m_active.resize(marker < 0 ? 0 : marker);
    }
    m_stack.remove(index);
    // Those above it stand one lower now.
    for (Active& entry : m_active) {
        if (entry.open > index)
            --entry.open;
    }
}

bool NestingLimiter::isOpen(const Active& entry) const
{
    return entry.open >= 0 && entry.open < m_stack.size() && m_stack.at(entry.open).active == entry.id;
}

int NestingLimiter::lastMarker() const
{
    for (int k = m_active.size() - 1; k >= 0; --k) {
        if (m_active.at(k).name.isEmpty())
            return k;
    }
    return -1;
}

int NestingLimiter::toReopen(int size) const
{
    int count = 0;
    for (int k = m_active.size() - 1; k >= 0; --k) {
        const Active& entry = m_active.at(k);
        if (entry.name.isEmpty() || (isOpen(entry) && entry.open < size))
            break;
        ++count;
    }
    return count;
}

// The parser's "reconstruct the active formatting elements": each entry
// after the last one open (or the last marker) is opened again, in order.
void NestingLimiter::reconstruct()
{
    int first = m_active.size();
    while (first > 0 && !m_active.at(first - 1).name.isEmpty() && !isOpen(m_active.at(first - 1)))
        --first;
    for (int k = first; k < m_active.size(); ++k) {
        Active& entry = m_active[k];
        push(entry.name, false);
        m_stack.last().active = entry.id;
        m_stack.last().alike = entry.alike;
        ++m_alike_open[entry.alike];
        entry.open = m_stack.size() - 1;
    }
}

// Text between tags: in the body the parser opens the formatting elements
// again before it, blanks too; in a table only before what is not blank
// (the text goes before the table); in foreign content and a menu, never.
void NestingLimiter::text(int from, int to)
{
    if (from >= to || inForeign() || m_active.isEmpty())
        return;
    static const QSet<QByteArray> kTableMode = byteSetOf("table tbody thead tfoot tr");
    const QByteArray current = m_stack.isEmpty() ? QByteArray() : m_stack.last().name;
    if (current == "select" || current == "optgroup" || current == "option")
        return;
    if (kTableMode.contains(current)) {
        bool blank = true;
        for (int k = from; k < to && blank; ++k)
            blank = AsciiChars::isBlank(m_html.at(k));
        if (blank)
            return;
    }
    reconstruct();
}

void NestingLimiter::startTag(const QByteArray& name, const QByteArray& attributes, bool self_closing, int begin,
                              int end)
{
    static const QSet<QByteArray> kVoid = byteSetOf(
        "area base br col embed hr img input keygen link meta param source track wbr basefont bgsound frame "
        "image menuitem isindex");
    static const QSet<QByteArray> kClosesP = byteSetOf(
        "address article aside blockquote center details dialog dir div dl fieldset figcaption figure footer "
        "header hgroup main menu nav ol p section summary ul h1 h2 h3 h4 h5 h6 pre listing form table hr xmp li "
        "dd dt plaintext");
    static const QSet<QByteArray> kBreakout = byteSetOf(
        "b big blockquote body br center code dd div dl dt em embed h1 h2 h3 h4 h5 h6 head hr i img li listing "
        "menu meta nobr ol p pre ruby s small span strong strike sub sup table tt u ul var");
    static const QSet<QByteArray> kHeadings = byteSetOf("h1 h2 h3 h4 h5 h6");

    if (inForeign() && kBreakout.contains(name)) {
        while (inForeign())
            popTo(m_stack.size() - 1);
    }

    // Where the stack stands once the tag's implied ends are done, and how
    // many elements the parser adds besides the tag's own.
    int keep = m_stack.size();
    int implied = 0;
    bool opens = true;
    const bool foreign = inForeign() || name == "svg" || name == "math";
    if (foreign) {
        opens = !self_closing;
    } else if (kVoid.contains(name)) {
        opens = false;
    } else {
        auto closeTo = [&keep](int index) {
            if (index >= 0)
                keep = qMin(keep, index);
        };
        if (kClosesP.contains(name))
            closeTo(findOpen("p", DefaultScope));
        if (name == "li") {
            closeTo(findOpen("li", ListScope));
        } else if (name == "dd" || name == "dt") {
            const int dd = findOpen("dd", ListScope);
            const int dt = findOpen("dt", ListScope);
            closeTo(qMax(dd, dt));
        } else if (kHeadings.contains(name) && keep > 0 && kHeadings.contains(m_stack.at(keep - 1).name)) {
            closeTo(keep - 1);
        } else if (name == "a" || name == "nobr" || name == "button") {
            closeTo(findOpen(name, DefaultScope));
        } else if (name == "option" || name == "optgroup") {
            if (keep > 0 && m_stack.at(keep - 1).name == "option")
                closeTo(keep - 1);
            if (name == "optgroup" && keep > 0 && m_stack.at(keep - 1).name == "optgroup")
                closeTo(keep - 1);
        } else if (name == "rb" || name == "rtc" || name == "rt" || name == "rp") {
            const int ruby = findOpen("ruby", DefaultScope);
            if (ruby >= 0)
                closeTo(ruby + 1);
        } else if (name == "caption" || name == "colgroup" || name == "tbody" || name == "thead"
                   || name == "tfoot" || name == "tr" || name == "td" || name == "th" || name == "table") {
            const int table = findOpen("table", TableScope);
            if (table >= 0) {
                if (name == "table") {
                    // A table starts a table inside a cell, and ends the open one elsewhere.
                    static const QSet<QByteArray> kTableMode = byteSetOf("table tbody thead tfoot tr");
                    if (keep > 0 && kTableMode.contains(m_stack.at(keep - 1).name))
                        closeTo(table);
                } else if (name == "tr" || name == "td" || name == "th") {
                    int section = -1;
                    int row = -1;
                    for (int k = table + 1; k < keep; ++k) {
                        const QByteArray& open = m_stack.at(k).name;
                        if (open == "tbody" || open == "thead" || open == "tfoot")
                            section = k;
                        else if (open == "tr" && section >= 0)
                            row = k;
                    }
                    if (name == "tr") {
                        closeTo(section >= 0 ? section + 1 : table + 1);
                        implied = section >= 0 ? 0 : 1;
                    } else {
                        closeTo(row >= 0 ? row + 1 : (section >= 0 ? section + 1 : table + 1));
                        implied = row >= 0 ? 0 : (section >= 0 ? 1 : 2);
                    }
                } else {
                    closeTo(table + 1);
                }
            }
        }
    }

    // The start tags the parser opens the formatting elements again before.
    static const QSet<QByteArray> kKeepsFormatting = byteSetOf(
        "address article aside blockquote center details dialog dir div dl fieldset figcaption figure footer "
        "header hgroup main menu nav ol p section summary ul h1 h2 h3 h4 h5 h6 pre listing form li dd dt "
        "plaintext table hr textarea iframe noembed noscript param source track rb rp rt rtc caption col colgroup "
        "frame head tbody td tfoot th thead tr html body frameset base basefont bgsound link meta noframes script "
        "style template title");
    const bool reconstructs = !inForeign() && !kKeepsFormatting.contains(name);
    const bool formatting = !foreign && formattingNames().contains(name);
    const QByteArray alike = formatting ? name + '\0' + attributes.trimmed() : QByteArray();
    // What the parser opens again comes before the tag: every element the
    // list may open again counts, as text would open it at any time.
    const int reopened = toReopen(keep);
    bool cut = opens && keep + reopened + implied + 1 > m_max;
    if (!cut && formatting && opens) {
        int alike_open = m_alike_open.value(alike);
        for (int k = keep; k < m_stack.size(); ++k)
            alike_open -= m_stack.at(k).alike == alike ? 1 : 0;
        for (int k = m_active.size() - reopened; reconstructs && k < m_active.size(); ++k)
            alike_open += m_active.at(k).alike == alike ? 1 : 0;
        cut = alike_open >= kAlikeOpen || m_active.size() - (lastMarker() + 1) >= kActive;
    }
    if (cut) {
        cuts.append(qMakePair(begin, end - begin));
        ++m_cut_open[name];
        return;
    }
    popTo(keep);
    if (name == "a") {
        // The link open before is closed, and leaves the list.
        for (int k = m_active.size() - 1; k >= 0 && !m_active.at(k).name.isEmpty(); --k) {
            if (m_active.at(k).name == "a") {
                m_active.remove(k);
                break;
            }
        }
    }
    if (reconstructs)
        reconstruct();
    // The section and row the parser adds before a row or a cell.
    if (implied == 2)
        push(QByteArrayLiteral("tbody"), false);
    if (implied >= 1)
        push(name == "tr" ? QByteArrayLiteral("tbody") : QByteArrayLiteral("tr"), false);
    if (opens)
        push(name, foreign);
    if (formatting && opens) {
        // Of three alike after the last marker, the earliest leaves the list
        // when a fourth comes.
        const int marker = lastMarker();
        int earliest = -1;
        int count = 0;
        for (int k = marker + 1; k < m_active.size(); ++k) {
            if (m_active.at(k).alike == alike) {
                earliest = earliest < 0 ? k : earliest;
                ++count;
            }
        }
        if (count >= kAlikeOpen)
            m_active.remove(earliest);
        m_active.append(Active { m_next_active++, name, alike, m_stack.size() - 1 });
        m_stack.last().active = m_active.last().id;
        m_stack.last().alike = alike;
        ++m_alike_open[alike];
    }
}

// The end tag of a formatting element, read as the parser's adoption agency
// reads it, closely enough for the depth: the element closes with what
// stands above it, unless a block stands above it, when the parser moves
// the blocks out of it and opens it again inside them: nothing closes.
bool NestingLimiter::formattingEnd(const QByteArray& name)
{
    if (inForeign() || !formattingNames().contains(name))
        return false;
    int entry = -1;
    for (int k = m_active.size() - 1; k >= 0 && !m_active.at(k).name.isEmpty() && entry < 0; --k)
        entry = m_active.at(k).name == name ? k : -1;
    if (entry < 0)
        return false;
    const bool open = isOpen(m_active.at(entry));
    const int index = m_active.at(entry).open;
    if (!open) {
        m_active.remove(entry);
        return true;
    }
    if (findOpen(name, DefaultScope) < 0)
        return true;  // not in scope: the parser leaves it
    for (int k = index + 1; k < m_stack.size(); ++k) {
        if (!m_stack.at(k).foreign && specialNames().contains(m_stack.at(k).name))
            return true;
    }
    m_active.remove(entry);
    popTo(index);
    return true;
}

void NestingLimiter::endTag(const QByteArray& name, int begin, int end)
{
    auto cut = m_cut_open.find(name);
    if (cut != m_cut_open.end() && *cut > 0) {
        // The innermost element of that name was cut; so is its end.
        if (--*cut == 0)
            m_cut_open.erase(cut);
        cuts.append(qMakePair(begin, end - begin));
        return;
    }
    if (formattingEnd(name) || m_open_count.value(name) == 0)
        return;
    // A special element closes when it is in scope; any other closes the
    // nearest of its name unless a special element stands above that one,
    // when the parser leaves the tag.
    if (!inForeign() && specialNames().contains(name)) {
        const int open = findOpen(name, DefaultScope);
        if (open >= 0)
            popTo(open);
        return;
    }
    for (int k = m_stack.size() - 1; k >= 0; --k) {
        const Open& open = m_stack.at(k);
        if (open.name == name) {
            popTo(k);
            return;
        }
        if (!open.foreign && specialNames().contains(open.name))
            return;
    }
}

QByteArray NestingLimiter::run()
{
    static const QSet<QByteArray> kRawText =
        byteSetOf("script style xmp iframe noembed noframes textarea title");
    const char* p = m_html.constData();
    const int n = m_html.size();
    int i = 0;
    int text_from = 0;  // where the text since the last token begins
    while (i < n) {
        const char* lt = static_cast<const char*>(std::memchr(p + i, '<', size_t(n - i)));
        if (!lt || lt + 1 >= p + n)
            break;
        i = int(lt - p);
        const char c = p[i + 1];
        if (c == '!') {
            text(text_from, i);
            if (i + 4 <= n && std::memcmp(p + i, "<!--", 4) == 0) {
                if (i + 4 < n && p[i + 4] == '>') {
                    i += 5;
                } else if (i + 5 < n && p[i + 4] == '-' && p[i + 5] == '>') {
                    i += 6;
                } else {
                    const int close = find("-->", i + 4);
                    i = close < 0 ? n : close + 3;
                }
            } else if (inForeign() && i + 9 <= n && std::memcmp(p + i, "<![CDATA[", 9) == 0) {
                const int close = find("]]>", i + 9);
                i = close < 0 ? n : close + 3;
            } else {
                const int close = m_html.indexOf('>', i + 2);
                i = close < 0 ? n : close + 1;
            }
            text_from = i;
            continue;
        }
        if (c == '?') {
            text(text_from, i);
            const int close = m_html.indexOf('>', i + 2);
            i = close < 0 ? n : close + 1;
            text_from = i;
            continue;
        }
        QByteArray name;
        bool self_closing = false;
        if (c == '/') {
            text(text_from, i);
            if (i + 2 < n && isAsciiAlpha(p[i + 2])) {
                const int end = parseTag(i + 2, &name, &self_closing);
                if (end < 0)
                    break;
                endTag(name, i, end);
                i = end;
            } else {
                const int close = m_html.indexOf('>', i + 2);
                i = close < 0 ? n : close + 1;
            }
            text_from = i;
            continue;
        }
        if (!isAsciiAlpha(c)) {
            ++i;
            continue;
        }
        const int end = parseTag(i + 1, &name, &self_closing);
        if (end < 0)
            break;
        text(text_from, i);
        const bool foreign = inForeign();
        const int attributes = i + 1 + name.size();
        startTag(name, m_html.mid(attributes, qMax(0, end - 1 - attributes)), self_closing, i, end);
        i = end;
        if (!foreign && kRawText.contains(name) && !self_closing)
            i = findEndOfRawText(name, i);
        else if (!foreign && name == "plaintext")
            break;
        text_from = i;
    }
    if (cuts.isEmpty())
        return m_html;
    QByteArray out;
    out.reserve(m_html.size());
    int from = 0;
    for (const auto& range : qAsConst(cuts)) {
        out.append(p + from, range.first - from);
        from = range.first + range.second;
    }
    out.append(p + from, n - from);
    return out;
}

// Offsets in the text the parser read back to the original.
class OffsetMap
{
public:
    OffsetMap() = default;
    explicit OffsetMap(const QVector<QPair<int, int>>& cuts)
    {
        int removed = 0;
        for (const auto& range : cuts) {
            m_starts.append(range.first - removed);  // where the cut lies in the parser's text
            removed += range.second;
            m_removed.append(removed);
        }
    }

    int original(int offset) const
    {
        // Every cut that lies at or before the offset moves it on.
        const auto it = std::upper_bound(m_starts.constBegin(), m_starts.constEnd(), offset);
        const int index = int(it - m_starts.constBegin()) - 1;
        return index < 0 ? offset : offset + m_removed.at(index);
    }

private:
    QVector<int> m_starts;
    QVector<int> m_removed;
};

// ---- tree ----

QString elementName(const GumboElement& element)
{
    QString name;
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        name = QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    } else {
        GumboStringPiece piece = element.original_tag;
        if (piece.length > 0)
            gumbo_tag_from_original_text(&piece);
        name = QString::fromUtf8(piece.data, int(piece.length)).toLower();
    }
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
        const QByteArray lower = name.toUtf8();
        const GumboStringPiece piece { lower.constData(), size_t(lower.size()) };
        if (const char* svg = gumbo_normalize_svg_tagname(&piece))
            name = QString::fromLatin1(svg);
    }
    return name;
}

bool isElementNode(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// What a node of the tree weighs by itself, about as many bytes as its
// mark-up: the measure runs are cut by.
qint64 nodeCost(const GumboNode* node)
{
    if (isElementNode(node))
        return 16 + 16 * qint64(node->v.element.attributes.length);
    if (node->type == GUMBO_NODE_DOCUMENT)
        return 0;
    return 8 + qint64(node->v.text.original_text.length);
}

// The elements whose content, all of it, weighs at least least: the only
// ones a run may end inside. One walk after the parse, without recursion.
void findLarge(const GumboNode* root, qint64 least, QSet<const GumboNode*>& large)
{
    struct Step
    {
        const GumboNode* node;
        unsigned int next;
        qint64 cost;
    };
    QVector<Step> stack;
    stack.append(Step { root, 0, nodeCost(root) });
    while (!stack.isEmpty()) {
        Step& step = stack.last();
        const GumboVector& children = step.node->v.element.children;
        if (step.next < children.length) {
            const GumboNode* child = static_cast<const GumboNode*>(children.data[step.next++]);
            if (isElementNode(child))
                stack.append(Step { child, 0, nodeCost(child) });
            else
                step.cost += nodeCost(child);
            continue;
        }
        const Step done = stack.takeLast();
        if (done.cost >= least)
            large.insert(done.node);
        if (!stack.isEmpty())
            stack.last().cost += done.cost;
    }
}

// An element of the tree as a DOM element, without its children; marked
// with where it stands in the source.
QDomElement makeElement(const GumboElement& source, QDomDocument& doc, const OffsetMap& offsets)
{
    const QString name = elementName(source);
    QDomElement element;
    if (source.tag_namespace == GUMBO_NAMESPACE_SVG)
        element = doc.createElementNS(kSvgNamespace, name);
    else if (source.tag_namespace == GUMBO_NAMESPACE_MATHML)
        element = doc.createElementNS(kMathMlNamespace, name);
    else
        element = doc.createElement(name);
    for (unsigned int k = 0; k < source.attributes.length; ++k) {
        const GumboAttribute* attribute = static_cast<const GumboAttribute*>(source.attributes.data[k]);
        const QString attribute_name = QString::fromUtf8(attribute->name);
        const QString value = QString::fromUtf8(attribute->value);
        switch (attribute->attr_namespace) {
        case GUMBO_ATTR_NAMESPACE_XLINK:
            element.setAttributeNS(kXlinkNamespace, QStringLiteral("xlink:") + attribute_name, value);
            break;
        case GUMBO_ATTR_NAMESPACE_XML:
            element.setAttributeNS(kXmlNamespace, QStringLiteral("xml:") + attribute_name, value);
            break;
        case GUMBO_ATTR_NAMESPACE_XMLNS:
            break;  // the page writer declares the namespaces
        default:
            element.setAttribute(attribute_name, value);
            break;
        }
    }
    // Elements the parser made up or cloned stand where the tag that made them does.
    const int offset = offsets.original(int(source.start_pos.offset));
    element.setAttributeNS(kOffsetNamespace, kOffsetName, QString::number(offset));
    return element;
}

// Builds node, with all below it, as the last child of parent, without
// recursion; gives what it weighs.
qint64 buildNode(const GumboNode* top, QDomElement holder, QDomDocument& doc, const OffsetMap& offsets)
{
    struct Step
    {
        const GumboVector* children;
        unsigned int index;
        QDomElement parent;
    };
    void* only[] = { const_cast<GumboNode*>(top) };
    const GumboVector first { only, 1, 1 };
    qint64 cost = 0;
    QVector<Step> stack;
    stack.append(Step { &first, 0, holder });
    while (!stack.isEmpty()) {
        Step& step = stack.last();
        if (step.index >= step.children->length) {
            stack.removeLast();
            continue;
        }
        const GumboNode* node = static_cast<const GumboNode*>(step.children->data[step.index++]);
        QDomElement parent = step.parent;
        cost += nodeCost(node);
        switch (node->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& source = node->v.element;
            const QDomElement element = makeElement(source, doc, offsets);
            parent.appendChild(element);
            if (source.children.length > 0)
                stack.append(Step { &source.children, 0, element });
            break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA: {
            const QString text = QString::fromUtf8(node->v.text.text);
            // The parser may give one run of text in parts; keep it one node.
            QDomNode last = parent.lastChild();
            if (last.isText() && !last.isCDATASection())
                last.toText().appendData(text);
            else
                parent.appendChild(doc.createTextNode(text));
            break;
        }
        case GUMBO_NODE_COMMENT:
            parent.appendChild(doc.createComment(QString::fromUtf8(node->v.text.text)));
            break;
        default:
            break;
        }
    }
    return cost;
}

// What an element of the tree stands as once cleaned, where its parent
// stands as parent_kept with content that must be phrasing or not: its own
// name, or the one the cleaning gives it in that place (a block where only
// phrasing goes becomes a span, an item outside a list a div). Empty for
// what the cleaning may unwrap, drop, wrap with its neighbours or make text
// there: a run never ends before it, as its text would join the text
// beside it read whole, nor inside it.
QString standsAs(const GumboNode* node, const QString& parent_kept, bool parent_phrasing)
{
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return QString();
    static const QSet<QString> anywhere = [] {
        QSet<QString> set;
        for (const QString& name :
             QStringLiteral("p h1 h2 h3 h4 h5 h6 div blockquote pre hr ul ol dl li dd dt figure section article "
                            "aside header footer nav main address hgroup table em strong b i u s span code del ins "
                            "small mark sub sup q abbr cite dfn kbd samp var time data bdi bdo ruby br wbr")
                 .split(QLatin1Char(' ')))
            set.insert(name);
        return set;
    }();
    const QString name = elementName(node->v.element);
    const QStringList taken = containerChildren(parent_kept);
    if (!taken.isEmpty())
        return taken.contains(name) ? name : QString();
    if (!anywhere.contains(name))
        return QString();
    if (parent_phrasing && isFlowOnly(name))
        return QStringLiteral("span");
    if (name == QLatin1String("li") || name == QLatin1String("dd") || name == QLatin1String("dt"))
        return QStringLiteral("div");
    return name;
}

// The elements a run may end inside, to be opened again in the next, once
// they stand as elements: those the page writer takes part by part. Others
// (a ruby, a picture, preformatted text, media, foreign content) are built
// whole.
bool dividable(const GumboNode* node)
{
    if (node->type != GUMBO_NODE_ELEMENT || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    switch (node->v.element.tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4:
    case GUMBO_TAG_H5: case GUMBO_TAG_H6: case GUMBO_TAG_UL: case GUMBO_TAG_OL: case GUMBO_TAG_LI:
    case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_TABLE: case GUMBO_TAG_THEAD: case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TR: case GUMBO_TAG_TH: case GUMBO_TAG_TD: case GUMBO_TAG_EM: case GUMBO_TAG_STRONG:
    case GUMBO_TAG_DEL: case GUMBO_TAG_SPAN: case GUMBO_TAG_DIV: case GUMBO_TAG_B: case GUMBO_TAG_I:
    case GUMBO_TAG_U: case GUMBO_TAG_S:
        return true;
    default:
        return false;
    }
}

const GumboNode* findBody(const GumboNode* root)
{
    if (!root || root->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    const GumboVector& children = root->v.element.children;
    for (unsigned int k = 0; k < children.length; ++k) {
        const GumboNode* child = static_cast<const GumboNode*>(children.data[k]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY)
            return child;
    }
    return nullptr;
}

} // namespace

// The parser's tree of the HTML being read, held while its content is built
// a run at a time, and where the last run ended: the elements open there,
// outermost first, below the content's own holder.
struct RawHtmlSanitizer::Private::ParsedTree
{
    Arena arena;
    QByteArray text;  // what the parser read; its tree points into it
    OffsetMap offsets;
    qint64 run_size = 0;
    QSet<const GumboNode*> large;
    struct Level
    {
        const GumboNode* node;
        unsigned int next;
        QString kept;    // what it stands as once cleaned
        bool phrasing;   // its content must be phrasing
    };
    QVector<Level> path;

    ~ParsedTree() { arenaFreeAll(arena); }
};

void RawHtmlSanitizer::Private::ParsedTreeDeleter::operator()(ParsedTree* tree) const
{
    delete tree;
}

bool RawHtmlSanitizer::Private::parseTree(const QByteArray& html, bool fragment, qint64 run_size)
{
    tree.reset();
    std::unique_ptr<ParsedTree, ParsedTreeDeleter> parsed(new ParsedTree);
    NestingLimiter limiter(html, kMaxDepth);
    parsed->text = limiter.run();
    if (!limiter.cuts.isEmpty()) {
        addFinding(QStringLiteral("depth"),
                   QCoreApplication::translate("RawHtmlSanitizer",
                                               "the HTML is nested deeper than %1 levels; the deeper start tags "
                                               "were left out, their content was kept")
                       .arg(kMaxDepth),
                   limiter.cuts.first().first);
    }
    parsed->offsets = OffsetMap(limiter.cuts);

    // The parser takes about twenty times its input; a tree of cloned
    // formatting elements can take the square of it.
    Arena& arena = parsed->arena;
    arena.budget = size_t(parsed->text.size()) * 64 + size_t(64) * 1024 * 1024;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = arenaAllocate;
    options.deallocator = arenaDeallocate;
    options.userdata = &arena;
    options.max_errors = 0;  // the parse errors are not used
    if (fragment) {
        options.fragment_context = GUMBO_TAG_BODY;
        options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    }
    const GumboOutput* output =
        parseInArena(&options, parsed->text.constData(), size_t(parsed->text.size()), &arena);
    if (!output) {
        if (arena.out_of_memory)
            throw std::bad_alloc();  // the run ends as on any other refused block
        error = QCoreApplication::translate("RawHtmlSanitizer", "the HTML is too large or too complex to read");
        return false;
    }
    // The tree is freed with the arena, never by the parser.
    const GumboNode* from = fragment ? output->root : findBody(output->root);
    if (from && from->type == GUMBO_NODE_ELEMENT) {
        parsed->path.append(ParsedTree::Level { from, 0, QStringLiteral("body"), false });
        parsed->run_size = run_size;
        if (run_size < std::numeric_limits<qint64>::max())
            findLarge(from, run_size, parsed->large);
    }
    tree = std::move(parsed);
    return true;
}

// The next run of the content into holder: the elements the last run left
// open opened again (the same attributes, but for an id, which the first
// holds), then the content on from where it ended, up to the run's size.
// Inside the elements open at its end, what follows comes in the next run.
bool RawHtmlSanitizer::Private::buildRun(QDomDocument& doc, QDomElement holder)
{
    edge_before.clear();
    edge_after.clear();
    if (!tree || tree->path.isEmpty())
        return false;
    QVector<ParsedTree::Level>& path = tree->path;
    QVector<QDomElement> parents;
    parents.append(holder);
    for (int k = 1; k < path.size(); ++k) {
        QDomElement element = makeElement(path.at(k).node->v.element, doc, tree->offsets);
        element.removeAttribute(QStringLiteral("id"));
        parents.append(element);
    }
    // Joined from the deepest up, and placed last: a node placed in a tree
    // looks up its document through every level above it.
    if (parents.size() > 1) {
        edge_before.append(parents.last().appendChild(doc.createProcessingInstruction(kRunEdgeTarget, QString())));
        for (int k = parents.size() - 1; k > 1; --k)
            parents[k - 1].appendChild(parents[k]);
        holder.appendChild(parents[1]);
    }
    qint64 cost = 0;
    bool started = false;
    while (!path.isEmpty()) {
        ParsedTree::Level& level = path.last();
        const GumboVector& children = level.node->v.element.children;
        if (level.next >= children.length) {
            path.removeLast();
            parents.removeLast();
            continue;
        }
        const GumboNode* child = static_cast<const GumboNode*>(children.data[level.next]);
        const QString kept = standsAs(child, level.kept, level.phrasing);
        // Never right after a line break: md4c's line end after it goes with it.
        const GumboNode* previous =
            level.next > 0 ? static_cast<const GumboNode*>(children.data[level.next - 1]) : nullptr;
        const bool after_break = previous && isElementNode(previous) && previous->v.element.tag == GUMBO_TAG_BR;
        if (started && cost >= tree->run_size && !kept.isEmpty() && !after_break)
            break;
        started = true;
        ++level.next;
        if (!kept.isEmpty() && dividable(child) && tree->large.contains(child)) {
            const QDomElement element = makeElement(child->v.element, doc, tree->offsets);
            parents.last().appendChild(element);
            parents.append(element);
            const bool phrasing = contentIsPhrasing(kept, level.phrasing);
            path.append(ParsedTree::Level { child, 0, kept, phrasing });
            cost += nodeCost(child);
            continue;
        }
        cost += buildNode(child, parents.last(), doc, tree->offsets);
    }
    if (parents.size() > 1)
        edge_after.append(parents.last().appendChild(doc.createProcessingInstruction(kRunEdgeTarget, QString())));
    return true;
}

namespace {

// The elements between the deepest mark still in the run and the run's
// holder: the cleaning may have unwrapped or renamed those the marks stand
// in.
int keptLevels(const QVector<QDomNode>& marks, const QDomElement& holder)
{
    for (int k = marks.size() - 1; k >= 0; --k) {
        int levels = 0;
        QDomNode node = marks.at(k).parentNode();
        while (!node.isNull() && node != holder) {
            levels += node.isElement() ? 1 : 0;
            node = node.parentNode();
        }
        if (!node.isNull())
            return levels;
    }
    return 0;
}

void takeOut(const QVector<QDomNode>& marks)
{
    for (QDomNode mark : marks) {
        QDomNode parent = mark.parentNode();
        if (!parent.isNull())
            parent.removeChild(mark);
    }
}

} // namespace

void RawHtmlSanitizer::Private::settleRunEdges(QDomElement holder, int* open_before, int* open_after)
{
    *open_before = keptLevels(edge_before, holder);
    *open_after = keptLevels(edge_after, holder);
    takeOut(edge_before);
    takeOut(edge_after);
    edge_before.clear();
    edge_after.clear();
}

bool RawHtmlSanitizer::Private::parseHtml(const QByteArray& html, bool fragment, QDomDocument& doc,
                                          QDomElement holder)
{
    if (!parseTree(html, fragment, std::numeric_limits<qint64>::max()))
        return false;
    buildRun(doc, holder);
    tree.reset();
    return true;
}
