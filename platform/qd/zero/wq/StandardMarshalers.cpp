/*
 * Converts between model Values and host arrays for text, reals, logicals, integers and element
 * references. makeStandardMarshaler picks the marshaler: one class template serves the four plain
 * types, with a Kind that tests, reads and writes the host array, and ElementMarshaler serves
 * classes. On the way out, Values are checked with requireSingleOf before their payload is cast.
 * On the way in, the array's class is tested before it is read, and the cells become single Values
 * or one list or set Value. Input that does not fit raises a framework error.
 */
#include "qd/zero/wq/StandardMarshalers.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "obel/OBXInterface.hpp"
#include "om/ObjectArrays.hpp"
#include "om/ObjectManager.hpp"
#include "qd/zero/collections/AbstractPrimitiveCollection.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "qd/zero/wq/FrameworkError.hpp"
#include "qd/zero/wq/PlainValues.hpp"
#include "qd/zero/wq/ValueMarshaler.hpp"
#include "qd/zero/wq/detail/HostCrossing.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

namespace qd::zero::wq::detail {
namespace {

using Array = yx::UniqueArray;

// The error carries the host class that was wanted, such as "int32", while requireSingleOf reports
// the type of the Value that was offered.
[[noreturn]] void incompatible(char const* hostClassName)
{
    raiseFrameworkError("CannotCastIncompatibleTypes", {kq::i18n::utf8_to_ustring(hostClassName)});
}

// Only these three classes count as numbers, and the real, logical and integer kinds share this
// test. A logical array is therefore accepted for a real property, and a double array for an
// integer one.
bool isNumeric(yxArray_tag const* array)
{
    yx::ClassId const id = yxGetClassID(array);
    return id == yx::Double || id == yx::Int32 || id == yx::Logical;
}

// Reads through double, which holds each 32-bit integer exactly, so int32 input loses nothing on
// the way.
std::vector<double> numbersOf(yxArray_tag const* array)
{
    std::vector<double> numbers;
    for (std::size_t i = 0; i < yxGetNumberOfElements(array); ++i) {
        numbers.push_back(yxGetScalarAt(array, i));
    }
    return numbers;
}

// No cells give a 0 x 0 array, otherwise the result is 1 x n. `classId` must fit Cell, since the
// cells are copied into the array's storage byte for byte.
template <class Cell>
yxArray_tag* numericRow(std::vector<Cell> const& cells, yx::ClassId classId)
{
    yxArray_tag* row = yxCreateNumericMatrix(cells.empty() ? 0 : 1, cells.size(), classId, yx::Real);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Copied into a variable because std::vector<bool> hands out proxies, and memcpy needs the
        // address of a real object.
        Cell const cell = cells[i];
        if (classId == yx::Logical) {
            // A logical element takes one byte in the array and is written as exactly 0 or 1.
            static_cast<unsigned char*>(yxGetData(row))[i] = cell ? 1 : 0;
        } else {
            // The offset is counted in bytes: with 4-byte integers, the cell at index 2 lands at
            // byte 8.
            std::memcpy(static_cast<unsigned char*>(yxGetData(row)) + i * sizeof(Cell), &cell, sizeof(Cell));
        }
    }
    return row;
}

// Text: a char array is one text, a string array or a cell of texts is one per element.
struct TextKind {
    using Cell = std::u16string;
    static char const* hostName() { return "char"; }
    // A char array is one text, also when it has no characters.
    static bool holdsOneValue(yxArray_tag const* array) { return yxGetClassID(array) == yx::Char; }
    static meta::Type const& type() { return meta::StandardTypes::string(); }
    static bool accepts(yxArray_tag const* array)
    {
        yx::ClassId const id = yxGetClassID(array);
        return id == yx::Char || id == yx::String || id == yx::Cell;
    }
    static std::vector<Cell> read(yxArray_tag const* array)
    {
        if (yxGetClassID(array) == yx::Char) {
            return {yxGetString_UTF16(array)};
        }
        std::vector<Cell> texts;
        for (std::size_t i = 0; i < yxGetNumberOfElements(array); ++i) {
            if (yxGetClassID(array) == yx::String) {
                texts.push_back(yxGetString_UTF16(array, i));
                continue;
            }
            yxArray_tag const* cell = yxGetCell(array, i);
            // A cell's element has to be one text itself: a char array, or a string array with
            // exactly one element. A number or a nested cell inside the cell raises the error.
            if (yxGetClassID(cell) != yx::Char && !(yxGetClassID(cell) == yx::String && yxGetNumberOfElements(cell) == 1)) {
                incompatible(hostName());
            }
            texts.push_back(yxGetString_UTF16(cell));
        }
        return texts;
    }
    static yxArray_tag* write(std::vector<Cell> const& texts)
    {
        // One text becomes a plain char array. None, or two and more, become a cell array, so an
        // empty list comes out as a cell without elements, which differs from the single text "".
        if (texts.size() == 1) {
            return yxCreateString_UTF16(texts.front().data(), texts.front().size());
        }
        // Held by the wrapper while it is filled, so the cell array is freed if making a later
        // text throws. The release at the end hands it to the caller.
        Array cell(yxCreateCellArray(texts.size()));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            yxSetCell(cell.get(), i, yxCreateString_UTF16(texts[i].data(), texts[i].size()));
        }
        return cell.release();
    }
};

struct RealKind {
    using Cell = double;
    static char const* hostName() { return "double"; }
    static meta::Type const& type() { return meta::StandardTypes::real(); }
    static bool accepts(yxArray_tag const* array) { return isNumeric(array); }
    static std::vector<Cell> read(yxArray_tag const* array) { return numbersOf(array); }
    static yxArray_tag* write(std::vector<Cell> const& cells) { return numericRow(cells, yx::Double); }
};

struct BooleanKind {
    using Cell = bool;
    static char const* hostName() { return "logical"; }
    static meta::Type const& type() { return meta::StandardTypes::boolean(); }
    static bool accepts(yxArray_tag const* array) { return isNumeric(array); }
    static std::vector<Cell> read(yxArray_tag const* array)
    {
        std::vector<Cell> truths;
        // Zero becomes false and other numbers become true, so the row 0 0.5 -2 reads as false,
        // true, true.
        for (double number : numbersOf(array)) {
            truths.push_back(number != 0.0);
        }
        return truths;
    }
    static yxArray_tag* write(std::vector<Cell> const& cells) { return numericRow(cells, yx::Logical); }
};

// Integers: numbers are rounded; one that is not a whole number within 32 bits is refused.
struct IntegerKind {
    using Cell = int;
    static char const* hostName() { return "int32"; }
    static meta::Type const& type() { return meta::StandardTypes::integer(); }
    static bool accepts(yxArray_tag const* array) { return isNumeric(array); }
    static std::vector<Cell> read(yxArray_tag const* array)
    {
        std::vector<Cell> integers;
        for (double number : numbersOf(array)) {
            // Halves are rounded away from zero: 2.5 becomes 3 and -2.5 becomes -3. The range is
            // tested after rounding, so 2147483647.4 is accepted as 2147483647 while 2147483647.5
            // rounds to 2147483648 and is refused.
            double const rounded = std::round(number);
            // Written as a negated range because NaN fails both comparisons and so ends up
            // refused. The test has to come before the cast, which is undefined for a double
            // outside the range of int.
            if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max())) {
                incompatible(hostName());
            }
            integers.push_back(static_cast<int>(rounded));
        }
        return integers;
    }
    static yxArray_tag* write(std::vector<Cell> const& cells) { return numericRow(cells, yx::Int32); }
};

// Holds the steps common to the plain types; Kind supplies the class test, the reading and the
// writing. The payload of a Value handled here is a Kind::Cell, and that is what makes the casts
// of `data` valid once requireSingleOf has matched the type.
template <class Kind>
class FrameworkMarshaler final : public ValueMarshaler {
    using Cell = typename Kind::Cell;

public:
    // A collection of another type is refused value by value.
    yxArray_tag* fromCollection(AbstractPrimitiveCollection const& collection) override
    {
        return fromValueVector(collection.getAllValues());
    }
    yxArray_tag* fromValueVector(std::vector<Value> const& values) override
    {
        std::vector<Cell> cells;
        for (Value const& value : values) {
            requireSingleOf(value, getType());
            // An empty Value keeps its place in the row as a default cell: the reals 1.5, empty, 2
            // are written as 1.5 0 2.
            cells.push_back(value.data ? *static_cast<Cell const*>(value.data) : Cell());
        }
        return Kind::write(cells);
    }
    yxArray_tag* convertToYxArray(Value const& value) override
    {
        requireSingleOf(value, getType());
        if (!value.data) {
            // An empty Value becomes an array without elements, 0 x 0 for the numeric kinds and a
            // cell array for text. convertFromYxArray turns both back into an empty Value.
            return Kind::write({});
        }
        return Kind::write({*static_cast<Cell const*>(value.data)});
    }
    void destroyYxArray(void*, yxArray_tag*& array) override
    {
        yxDestroyArray(array);
        array = nullptr;
    }
    Value convertFromYxArray(yxArray_tag*& array) override
    {
        // This comes before the class test, so an empty array of some other class also means "no
        // value". An empty char array is the exception for text: it goes on and is read as the
        // text "". A null pointer skips this step and is refused by isCorrectType.
        if (array != nullptr && yxIsEmpty(array) && !holdsOneValue(array)) {
            return emptyValue(getType());
        }
        if (!isCorrectType(array)) {
            incompatible(Kind::hostName());
        }
        std::vector<Cell> cells = Kind::read(array);
        // A single Value needs exactly one cell: the row 1 2 is refused, and so is a cell array of
        // two texts.
        if (cells.size() != 1) {
            incompatible(Kind::hostName());
        }
        return singleValue<Cell>(getType(), cells.front());
    }
    // Has no shortcut for empty input: an empty double array gives no Values, but an empty char
    // array gives one Value holding the empty text.
    std::vector<Value> toValueVector(yxArray_tag* array) override
    {
        if (!isCorrectType(array)) {
            incompatible(Kind::hostName());
        }
        std::vector<Value> values;
        for (Cell const& cell : Kind::read(array)) {
            values.push_back(singleValue<Cell>(getType(), cell));
        }
        return values;
    }
    Value toUnmanagedSequenceValue(yxArray_tag* array) override
    {
        if (!isCorrectType(array)) {
            incompatible(Kind::hostName());
        }
        // The emptiness test comes first, so an empty char array is an empty sequence here, not a
        // sequence of one empty text as in toValueVector.
        std::vector<Cell> cells = yxIsEmpty(array) ? std::vector<Cell>() : Kind::read(array);
        return containerValue(getType(), ValueFlags::Sequence, std::move(cells));
    }
    Value toUnmanagedSetValue(yxArray_tag* array) override
    {
        if (!isCorrectType(array)) {
            incompatible(Kind::hostName());
        }
        std::vector<Cell> cells = yxIsEmpty(array) ? std::vector<Cell>() : Kind::read(array);
        // A set is ordered by value, and NaN is ordered against nothing.
        if constexpr (std::is_floating_point_v<Cell>) {
            if (std::any_of(cells.begin(), cells.end(), [](Cell cell) { return std::isnan(cell); })) {
                raiseFrameworkError("InvalidValue");
            }
        }
        // Building the std::set sorts the cells and drops repeats: 3 1 3 becomes 1, 3.
        return containerValue(getType(), ValueFlags::Set, std::set<Cell>(cells.begin(), cells.end()));
    }
    char const* getHostClassName() const override { return Kind::hostName(); }
    bool isCorrectType(yxArray_tag* array) const override { return array != nullptr && Kind::accepts(array); }
    meta::Type getType() const override { return Kind::type(); }

private:
    // A Kind may leave this function out. The requires expression detects that at compile time,
    // and the answer is then false, as for the numeric kinds.
    static bool holdsOneValue(yxArray_tag const* array)
    {
        if constexpr (requires { Kind::holdsOneValue(array); }) {
            return Kind::holdsOneValue(array);
        } else {
            return false;
        }
    }
};

// Element references: host objects of the element classes, bound to their elements.
class ElementMarshaler final : public ValueMarshaler {
public:
    explicit ElementMarshaler(meta::Class type) : m_type(std::move(type)), m_hostName(qualifiedName(m_type)) {}

    // Primitive collections hold no elements: only an empty one converts.
    yxArray_tag* fromCollection(AbstractPrimitiveCollection const& collection) override
    {
        return fromValueVector(collection.getAllValues());
    }
    yxArray_tag* fromValueVector(std::vector<Value> const& values) override
    {
        std::vector<obel::HostObject*> objects;
        // Keeps the bound arrays alive until the result is made, because `objects` holds bare
        // pointers taken from them.
        std::vector<Array> held;
        for (Value const& value : values) {
            requireSingleOf(value, m_type);
            held.emplace_back(announce(value));
            // A Value whose bound array holds no object adds nothing, so the result can have fewer
            // elements than `values`.
            if (!held.back()->objects.empty()) {
                objects.push_back(held.back()->objects.front());
            }
        }
        if (objects.empty()) {
            // With no object to place, the result is still an empty array of this marshaler's host
            // class.
            return omCreateOBELEmpty(hostName());
        }
        return om::detail::makeObjectArray(hostName(), objects);
    }
    yxArray_tag* convertToYxArray(Value const& value) override
    {
        requireSingleOf(value, m_type);
        return announce(value);
    }
    void destroyYxArray(void*, yxArray_tag*& array) override
    {
        yxDestroyArray(array);
        array = nullptr;
    }
    Value convertFromYxArray(yxArray_tag*& array) override
    {
        // As with the plain types, an empty array of whatever class means "no value". Null falls
        // through to toValueVector, whose class test refuses it.
        if (array != nullptr && yxIsEmpty(array)) {
            return emptyValue(m_type);
        }
        std::vector<Value> values = toValueVector(array);
        if (values.size() != 1) {
            incompatible(m_hostName.c_str());
        }
        return values.front();
    }
    std::vector<Value> toValueVector(yxArray_tag* array) override
    {
        if (!isCorrectType(array)) {
            incompatible(m_hostName.c_str());
        }
        std::vector<Value> values;
        for (std::size_t i = 0; i < yxGetNumberOfElements(array); ++i) {
            ModelElementImpl* impl = elementOfNative(omGetArrayElement(array, i)->getNativeObject(hostName()));
            // An object can have the right class and still yield no element; the whole array is
            // then refused.
            if (impl == nullptr) {
                incompatible(m_hostName.c_str());
            }
            ModelElement element(impl);
            // The Value carries the element's own class, not `m_type`, so an element of a subclass
            // keeps its exact type.
            values.push_back(singleValue(meta::Type(impl->getMetaClass()), element));
        }
        return values;
    }
    Value toUnmanagedSequenceValue(yxArray_tag* array) override { return collect<std::vector<ModelElement>>(array, ValueFlags::Sequence); }
    Value toUnmanagedSetValue(yxArray_tag* array) override
    {
        // Elements have no order of their own: a set of them is kept as a list without repeats.
        std::vector<ModelElement> unique;
        for (Value const& value : toValueVector(array)) {
            ModelElement const element = *static_cast<ModelElement const*>(value.data);
            // Compares with the elements kept so far, so the first of each repeat stays and their
            // order is preserved: a, b, a gives a, b. The cost grows with the square of the
            // length.
            if (std::none_of(unique.begin(), unique.end(), [&](ModelElement const& e) { return e == element; })) {
                unique.push_back(element);
            }
        }
        return containerValue(getType(), ValueFlags::Set, std::move(unique));
    }
    char const* getHostClassName() const override { return m_hostName.c_str(); }
    bool isCorrectType(yxArray_tag* array) const override
    {
        // Null is ruled out first because the class id is read straight from the array.
        return array != nullptr && array->classId == yx::Object && yxIsA(array, m_hostName.c_str());
    }
    meta::Type getType() const override { return m_type; }

private:
    obel::InternedName hostName() const { return obel::internal::makeInterned(m_hostName); }

    // The element's host object, bound under its own class; a new binding holds one reference.
    yxArray_tag* announce(Value const& value)
    {
        // An empty Value stands for a null element. It has no class of its own to ask, so the
        // marshaler's host class name is used for it.
        ModelElement const element = value.data ? *static_cast<ModelElement const*>(value.data) : ModelElement();
        ModelElementImpl* impl = element.getImpl();
        return bindElement(impl, impl ? obel::internal::makeInterned(qualifiedName(impl->getMetaClass())) : hostName());
    }

    // Gathers the elements into one list Value of type `m_type`. When that Value is split by its
    // extractor, the parts carry `m_type` and not the class of each element.
    template <class Container>
    Value collect(yxArray_tag* array, ValueFlags flags)
    {
        Container elements;
        if (!yxIsEmpty(array)) {
            for (Value const& value : toValueVector(array)) {
                elements.push_back(*static_cast<ModelElement const*>(value.data));
            }
        } else if (!isCorrectType(array)) {
            incompatible(m_hostName.c_str());
        }
        return containerValue(getType(), flags, std::move(elements));
    }

    // Has to stay declared before `m_hostName`: members are initialized in this order, and the
    // name is computed from the type.
    meta::Class m_type;
    std::string m_hostName;
};

} // namespace

// The plain types are recognized by the identity of their implementation and a class by its
// implementation's dynamic type. Other types give null, and the registrar then has a marshaler for
// them only if one was registered.
std::unique_ptr<ValueMarshaler> makeStandardMarshaler(meta::Type const& type)
{
    if (type.getImpl() == meta::StandardTypes::string().getImpl()) {
        return std::make_unique<FrameworkMarshaler<TextKind>>();
    }
    if (type.getImpl() == meta::StandardTypes::real().getImpl()) {
        return std::make_unique<FrameworkMarshaler<RealKind>>();
    }
    if (type.getImpl() == meta::StandardTypes::boolean().getImpl()) {
        return std::make_unique<FrameworkMarshaler<BooleanKind>>();
    }
    if (type.getImpl() == meta::StandardTypes::integer().getImpl()) {
        return std::make_unique<FrameworkMarshaler<IntegerKind>>();
    }
    if (auto* classImpl = dynamic_cast<meta::ClassImpl*>(type.getImpl())) {
        return std::make_unique<ElementMarshaler>(meta::Class(classImpl));
    }
    return nullptr;
}

} // namespace qd::zero::wq::detail
