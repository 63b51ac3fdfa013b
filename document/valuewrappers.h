#ifndef VALUEWRAPPERS_H
#define VALUEWRAPPERS_H

#include <QHash>
#include <type_traits>

// Formatting is layered from several sources (style, paragraph, run, table);
// each wrapper keeps whether its value was given so that an unset field never
// overrides a set one. Copies carry the flag with the value.

struct Bool
{
    bool value = false;
    bool is_set = false;
};

struct Double
{
    double value = 0.0;
    bool is_set = false;
};

template <typename T>
struct Enum
{
    T default_value = T();
    T value = T();
    bool is_set = false;

    void reset()
    {
        value = default_value;
        is_set = false;
    }

    // Identity is the value alone, so records with the same style share a hash slot.
    bool operator==(const Enum<T> &other) const { return value == other.value; }
    bool operator!=(const Enum<T> &other) const { return value != other.value; }
};

template <typename T>
inline uint qHash(const Enum<T> &key, uint seed = 0) noexcept
{
    using Underlying = typename std::conditional<std::is_enum<T>::value,
                                                 std::underlying_type<T>, std::common_type<T>>::type::type;
    return ::qHash(static_cast<Underlying>(key.value), seed);
}

#endif // VALUEWRAPPERS_H
