#pragma once
// The type-erased value every reflective read and write, builder input and old
// value of a transaction travels as: a head naming type and shape, and a heap
// payload cell handled through five per-type functions.
//
// The framework owns the class, its copying and destruction. The per-type
// functions and the typed accessors are member templates whose definitions
// are supplied by the library that knows the types (values/value/ValueHelpers.hpp).

#include "qd/zero/ValueFlags.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <cstdint>
#include <vector>

namespace qd::zero {

class Value;

struct ValueMeta {
    meta::Type type;
    meta::Type secondaryType;
    meta::Property property;
    ValueFlags flags = ValueFlags::Empty;
    std::uint8_t reserved = 0;
    std::uint8_t isManaged = 1;

    ValueMeta() noexcept = default;
    // The head of a Value of `property`: its type and shape, and the property itself.
    explicit ValueMeta(meta::Property const& property);

    // Lists and sets built from outside the model (host arrays, text) are unmanaged.
    void setUnmanaged() noexcept { isManaged = 0; }
};

class Value : public ValueMeta {
public:
    using Deleter = void (*)(void* cell);
    using Cloner = void* (*)(void const* cell);
    using Comparator = bool (*)(void const* a, void const* b);
    using Extractor = std::vector<Value> (*)(Value const& value);
    using Hasher = std::uint64_t (*)(void const* cell);

    Value() noexcept = default;
    // A Value that points at `cell` without owning it (a live collection).
    Value(ValueMeta head, void* cell) noexcept : ValueMeta(std::move(head)), data(cell) {}
    Value(Value const& other);
    Value(Value&& other) noexcept;
    Value& operator=(Value const& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    bool ownsData() const noexcept { return deleter != nullptr; }
    bool hasData() const noexcept { return data != nullptr; }

    // Same type, same shape and equal payloads by the comparator (by cell address without one).
    friend bool operator==(Value const& a, Value const& b);
    // The payload's hash by the hasher; 0 without payload or hasher.
    std::uint64_t hash() const;
    // A list or set Value split into its single Values by the extractor; any other Value is itself.
    std::vector<Value> split() const;

    // ---- supplied by the library, per payload type ------------------------
    template <class T>
    static void genericDeleter(void* cell);
    template <class T>
    static void* genericCloner(void const* cell);
    template <class T>
    static bool genericComparator(void const* a, void const* b);
    template <class T>
    static std::uint64_t genericHasher(void const* cell);
    template <class C>
    static std::vector<Value> typeMapperBasedExtractor(Value const& value);

    // Raises "CannotCastIncompatibleTypes" unless the Value can be read as a T.
    template <class T>
    void checkCompatible() const;
    // checkCompatible<T>, then a copy of the payload (the default when there is none).
    template <class T>
    T getValue() const;
    // A Single Value holding `element`, typed by its class (by the property's type when not alive).
    template <class T>
    static Value createElementValue(meta::Property const& property, T const& element);
    // A Value owning a new cell holding `value`, of type `type` and shape `flags`.
    template <class T>
    Value(meta::Type const& type, T value, ValueFlags flags);

    void* data = nullptr;
    Deleter deleter = nullptr;
    Cloner cloner = nullptr;
    Comparator comparator = nullptr;
    Extractor extractor = nullptr;
    Hasher hasher = nullptr;
};

} // namespace qd::zero
