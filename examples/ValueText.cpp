/*
 * Turns a reflected Value into text by asking the property's metadata how to read the untyped data
 * pointer: first whether the property holds a collection, then whether its type is a class, a
 * standard type or an enumeration. Each cast fits only the type checked just before it, so a new
 * kind of value needs its own test ahead of its cast. Elements print by label, not by content, so
 * the output ends at the first reference even when elements refer to each other in a circle.
 */
#include "ValueText.hpp"

#include "model/Variable.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "qd/zero/collections/AbstractPrimitiveCollection.hpp"

#include <cstdint>
#include <sstream>

namespace kor_example {

namespace meta = qd::zero::meta;

std::string Labels::of(qd::zero::ModelElement const& element) const
{
    if (element.isNull()) {
        return "(none)";
    }
    // The address serves only as a key, so the label is still found after the element was
    // destroyed.
    auto const found = m_labels.find(element.getImpl());
    std::string const label = found == m_labels.end() ? "(unnamed)" : found->second;
    // The handle is known not to be null here, so a false test means that its element was
    // destroyed.
    return element ? label : label + " (destroyed)";
}

namespace {

std::string utf8(std::u16string const& text)
{
    return kq::i18n::ustring_to_utf8(text);
}

// One value of a primitive or enumeration type.
std::string singleText(meta::Type const& type, qd::zero::Value const& value)
{
    if (!value.data) {
        return "(none)";
    }
    std::ostringstream text;
    if (type == meta::StandardTypes::real()) {
        text << *static_cast<double const*>(value.data);
    } else if (type == meta::StandardTypes::boolean()) {
        text << std::boolalpha << *static_cast<bool const*>(value.data);
    } else if (type == meta::StandardTypes::string()) {
        text << '"' << utf8(*static_cast<std::u16string const*>(value.data)) << '"';
    } else if (type == meta::StandardTypes::integer()) {
        text << *static_cast<std::int32_t const*>(value.data);
    } else if (auto const* enumeration = dynamic_cast<meta::EnumImpl const*>(type.getImpl())) {
        // The literal value is the low 32 bits of the 8-byte cell.
        auto const literalValue = static_cast<std::int32_t>(*static_cast<unsigned long const*>(value.data));
        // A number without a literal, say 7, prints as "value 7".
        meta::EnumLiteral const literal = enumeration->findLiteralByValue(literalValue);
        text << (literal.isNull() ? "value " + std::to_string(literalValue) : utf8(literal->getName()));
    } else {
        text << "a value of " << utf8(type->getQualifiedName());
    }
    return text.str();
}

// The members of a collection: elements by name (a map's under their keys), or values.
std::string collectionText(qd::zero::AbstractOwnedCollection const* collection, Labels const& labels)
{
    std::string text = "[";
    // The opening bracket alone has length 1, so the comma starts with the second member.
    auto append = [&](std::string const& member) { text += (text.size() > 1 ? ", " : "") + member; };
    // The map is tried first, as the one branch that shows keys. A collection of none of the three
    // kinds prints as "[]".
    if (auto const* map = dynamic_cast<qd::zero::ElementMap<std::u16string, vel::Variable> const*>(collection)) {
        for (auto const& [key, member] : *map) {
            append(utf8(key) + ": " + labels.of(member));
        }
    } else if (auto const* references = dynamic_cast<qd::zero::ReferenceCollection const*>(collection)) {
        for (qd::zero::ModelElement const& member : references->getAllValuesAndProxies()) {
            append(labels.of(member));
        }
    } else if (auto const* values = dynamic_cast<qd::zero::AbstractPrimitiveCollection const*>(collection)) {
        for (qd::zero::Value const& member : values->getAllValues()) {
            append(singleText(member.type, member));
        }
    }
    return text + "]";
}

} // namespace

std::string valueText(meta::Property const& property, qd::zero::Value const& value, Labels const& labels)
{
    if (!property->isSingleValued()) {
        // The pointer must have been stored as an AbstractOwnedCollection pointer, since a cast
        // from void cannot adjust the address to a base class.
        return value.data ? collectionText(static_cast<qd::zero::AbstractOwnedCollection const*>(value.data), labels)
                          : "[]";
    }
    // A cell without data is passed on as an empty handle, so an unset reference prints "(none)".
    if (dynamic_cast<meta::ClassImpl const*>(property->getType().getImpl())) {
        // An element cell holds a typed handle, which is a ModelElement.
        return labels.of(value.data ? *static_cast<qd::zero::ModelElement const*>(value.data) : qd::zero::ModelElement());
    }
    return singleText(property->getType(), value);
}

} // namespace kor_example
