#ifndef MDWORK_H
#define MDWORK_H

#include <QList>
#include <QtGlobal>

#include <atomic>
#include <initializer_list>
#include <iterator>

// The work the Markdown readers do, counted where it is done: every
// character a scan examines, every item a list of span items hands out,
// takes, moves or drops, every node the reader builds. A test asks how it
// grows with the text, so the count is made by the containers and loops
// themselves, never worked out afterwards; per thread, as parses run on a
// pool.
namespace MdWork {
inline thread_local qint64 steps = 0;
inline void count(qint64 n = 1) { steps += n; }

// The span parser's work on every thread, a parse's steps added when it
// ends: a file's lines are parsed ahead on a pool, and a test of the whole
// reader reads their work here.
inline std::atomic<qint64> parse_steps{0};

// The records held at once: span items alive, and the nodes the reader has
// built for the page (which keeps them until it is written). A test resets
// both and asks how high held went: a pass that copies a whole list, or
// keeps the items until the nodes are all built, shows there.
inline thread_local qint64 held = 0;
inline thread_local qint64 most_held = 0;
inline void hold(qint64 n = 1)
{
    held += n;
    if (held > most_held)
        most_held = held;
}
}

// A member that counts its record as held while it lives.
struct MdHeldRecord
{
    MdHeldRecord() { MdWork::hold(); }
    MdHeldRecord(const MdHeldRecord&) { MdWork::hold(); }
    MdHeldRecord& operator=(const MdHeldRecord&) = default;
    ~MdHeldRecord() { MdWork::held -= 1; }
};

// A list that counts its work: an item read or written through it is one
// step, an insertion or removal costs the items it shifts, a copy the items
// it copies. Whatever a pass over span items does shows in the count.
template <typename T>
class MdCountedList
{
public:
    template <typename Base, typename Ref, typename Ptr>
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = qptrdiff;
        using pointer = Ptr;
        using reference = Ref;

        Iterator() = default;
        explicit Iterator(Base it) : m_it(it) {}
        Ref operator*() const
        {
            MdWork::count();
            return *m_it;
        }
        Ptr operator->() const
        {
            MdWork::count();
            return &*m_it;
        }
        Iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_it == other.m_it; }
        bool operator!=(const Iterator& other) const { return m_it != other.m_it; }

    private:
        Base m_it;
    };
    using iterator = Iterator<typename QList<T>::iterator, T&, T*>;
    using const_iterator = Iterator<typename QList<T>::const_iterator, const T&, const T*>;

    MdCountedList() = default;
    MdCountedList(std::initializer_list<T> items) : m_items(items) {}
    MdCountedList(const MdCountedList& other) : m_items(other.m_items) { MdWork::count(other.size()); }
    MdCountedList(MdCountedList&& other) noexcept : m_items(std::move(other.m_items)) {}
    MdCountedList& operator=(const MdCountedList& other)
    {
        MdWork::count(other.size());
        m_items = other.m_items;
        return *this;
    }
    MdCountedList& operator=(MdCountedList&& other) noexcept
    {
        m_items = std::move(other.m_items);
        return *this;
    }

    int size() const { return m_items.size(); }
    int count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    void reserve(int n) { m_items.reserve(n); }
    void clear() { m_items.clear(); }

    const T& at(int k) const
    {
        MdWork::count();
        return m_items.at(k);
    }
    T& operator[](int k)
    {
        MdWork::count();
        return m_items[k];
    }
    const T& operator[](int k) const { return at(k); }
    const T& first() const { return at(0); }
    T& first() { return (*this)[0]; }
    const T& last() const { return at(size() - 1); }
    T& last() { return (*this)[size() - 1]; }

    void append(const T& item)
    {
        MdWork::count();
        m_items.append(item);
    }
    void append(const MdCountedList& other)
    {
        MdWork::count(other.size());
        m_items.append(other.m_items);
    }
    void insert(int k, const T& item)
    {
        MdWork::count(1 + size() - k);
        m_items.insert(k, item);
    }
    void removeAt(int k)
    {
        MdWork::count(size() - k);
        m_items.removeAt(k);
    }
    void removeFirst() { removeAt(0); }
    void removeLast() { removeAt(size() - 1); }
    T takeLast()
    {
        MdWork::count();
        return m_items.takeLast();
    }
    // The list gives up its first item at no cost to the others (QList
    // keeps room at its front): a pass that consumes a list from the front
    // while it builds the next holds each item once.
    T takeFirst()
    {
        MdWork::count();
        return m_items.takeFirst();
    }
    // The items of other, taken from it: moved whole into an empty list,
    // otherwise each taken from other's front as it is appended.
    void append(MdCountedList&& other)
    {
        if (m_items.isEmpty()) {
            m_items = std::move(other.m_items);
            other.m_items.clear();
            return;
        }
        MdWork::count(other.size());
        m_items.reserve(m_items.size() + other.size());
        while (!other.m_items.isEmpty())
            m_items.append(other.m_items.takeFirst());
    }

    iterator begin() { return iterator(m_items.begin()); }
    iterator end() { return iterator(m_items.end()); }
    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

private:
    QList<T> m_items;
};

#endif // MDWORK_H
