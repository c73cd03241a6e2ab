/*
 * Builds payload-free Values, spells type names in UTF-8 and checks a Value's type before a
 * marshaler reads its payload.
 */
#include "qd/zero/wq/PlainValues.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/wq/FrameworkError.hpp"

#include <cstdint>
#include <functional>

namespace qd::zero::wq::detail {
namespace {

// Types match by identity of their implementation. Failing that, both must be classes and the
// offered one must conform to the expected one, so an integer is not taken for a real.
bool conforms(meta::Type const& offered, meta::Type const& expected)
{
    if (offered.getImpl() == expected.getImpl()) {
        return true;
    }
    auto const* offeredClass = dynamic_cast<meta::ClassImpl const*>(offered.getImpl());
    auto const* expectedClass = dynamic_cast<meta::ClassImpl const*>(expected.getImpl());
    return offeredClass && expectedClass && offeredClass->conformsTo(meta::Class(const_cast<meta::ClassImpl*>(expectedClass)));
}

} // namespace

Value emptyValue(meta::Type const& type)
{
    Value value;
    value.type = type;
    return value;
}

std::string qualifiedName(meta::Type const& type)
{
    return type ? kq::i18n::ustring_to_utf8(type->getQualifiedName()) : std::string();
}

void requireSingleOf(Value const& value, meta::Type const& type)
{
    // An empty Value passes too, so callers still have to test `data` for null before they cast
    // it.
    bool const shaped = value.flags == ValueFlags::Single || value.flags == ValueFlags::Empty;
    if (!shaped || !value.type || !conforms(value.type, type)) {
        raiseFrameworkError("CannotCastIncompatibleTypes", {value.type ? value.type->getQualifiedName() : u""});
    }
}

} // namespace qd::zero::wq::detail
