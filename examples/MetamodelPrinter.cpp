/*
 * Walks the meta registry depth first and writes each package, with its classes and then its
 * enumerations, as headed tables before going into the subpackages. The small text helpers turn
 * one fact about a metamodel object into one cell, with a placeholder where nothing is set, and
 * TextTable lines the cells up once a class or enumeration has all its rows. Nothing is kept
 * between calls, so the output depends only on what is registered when printMetamodel runs.
 */
#include "MetamodelPrinter.hpp"

#include "TextTable.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/meta/Property.hpp"

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace kor_example {

namespace meta = qd::zero::meta;
using kq::i18n::ustring_to_utf8;

namespace {

std::string identifierText(qd::zero::ElementImpl const& element)
{
    return boost::uuids::to_string(element.identifier());
}

std::string typeName(meta::Type const& type)
{
    return type.isNull() ? "(none)" : ustring_to_utf8(type->getQualifiedName());
}

std::string shapeText(qd::zero::ValueFlags shape)
{
    // There is no default label, so a compiler can warn when an enumerator is added and has no
    // case here. A value outside the enumerators leaves the switch and prints as its number.
    switch (shape) {
    case qd::zero::ValueFlags::Empty: return "empty";
    case qd::zero::ValueFlags::Single: return "single";
    case qd::zero::ValueFlags::Sequence: return "sequence";
    case qd::zero::ValueFlags::Set: return "set";
    case qd::zero::ValueFlags::Map: return "map";
    }
    return "shape " + std::to_string(static_cast<int>(shape));
}

// One letter per mark, a dash where it is unset, so that the column lines up.
std::string marksText(meta::PropertyImpl const& property)
{
    // A contained, unique property that has neither of the other marks gives "C-U-".
    std::string marks;
    marks += property.isContainment() ? 'C' : '-';
    marks += property.isOrdered() ? 'O' : '-';
    marks += property.isUnique() ? 'U' : '-';
    marks += property.isQualificationUnique() ? 'Q' : '-';
    return marks;
}

// A default is never given, given as absent, or given as a text.
std::string defaultText(meta::PropertyImpl const& property)
{
    if (!property.hasDefaultValue()) {
        return "not set";
    }
    auto value = property.getDefaultValue();
    // The quotes tell a default that is an empty text from one that is absent.
    return value ? "\"" + ustring_to_utf8(*value) + "\"" : "absent";
}

std::string keyText(meta::PropertyImpl const& property)
{
    // Names the key property together with the type that owns it, since the key's name alone would
    // not say which class it belongs to. A dash means that the property has no key.
    meta::Property key = property.getQualifiedBy();
    if (key.isNull()) {
        return "-";
    }
    return typeName(key->getOwningType()) + "." + ustring_to_utf8(key->getName());
}

void printClass(std::ostream& out, meta::Class const& type)
{
    out << "\nclass " << typeName(type) << (type->isAbstract() ? " (abstract)" : "") << "  "
        << identifierText(*type.getImpl()) << '\n';
    out << "  superclass " << typeName(type->getSuperclass()) << '\n';

    // A copy, so sorting leaves the class's own list as it was. Rows then run by index, the same
    // number by which reflection finds a property.
    std::vector<meta::Property> properties = type->getProperties();
    std::sort(properties.begin(), properties.end(),
              [](meta::Property const& a, meta::Property const& b) { return a->getIndex() < b->getIndex(); });
    TextTable table({"#", "property", "type", "shape", "marks", "default", "key", "identifier"});
    for (meta::Property const& property : properties) {
        table.addRow({std::to_string(property->getIndex()), ustring_to_utf8(property->getName()),
                      typeName(property->getType()), shapeText(property->getValueFlags()), marksText(*property.getImpl()),
                      defaultText(*property.getImpl()), keyText(*property.getImpl()), identifierText(*property.getImpl())});
    }
    table.print(out, "  ");
}

void printEnum(std::ostream& out, meta::Enum const& type)
{
    out << "\nenumeration " << typeName(type) << "  " << identifierText(*type.getImpl()) << '\n';
    out << "  underlying type " << typeName(type->getUnderlyingType()) << '\n';

    // The enumeration files its literals by name; values read more naturally.
    std::vector<meta::EnumLiteral> literals;
    // The names the literals are filed under can be dropped, since each literal carries its own.
    for (auto const& [name, literal] : type->getLiterals()) {
        literals.push_back(literal);
    }
    std::sort(literals.begin(), literals.end(),
              [](meta::EnumLiteral const& a, meta::EnumLiteral const& b) { return a->getValue() < b->getValue(); });
    TextTable table({"value", "literal", "identifier"});
    for (meta::EnumLiteral const& literal : literals) {
        table.addRow({std::to_string(literal->getValue()), ustring_to_utf8(literal->getName()),
                      identifierText(*literal.getImpl())});
    }
    table.print(out, "  ");
}

void printPackage(std::ostream& out, meta::Package const& package)
{
    out << "\npackage \"" << ustring_to_utf8(package->getName()) << "\"  " << ustring_to_utf8(package->getUri())
        << "  " << identifierText(*package.getImpl()) << '\n';
    if (meta::Package parent = package->getParentPackage(); !parent.isNull()) {
        out << "  parent \"" << ustring_to_utf8(parent->getName()) << "\"\n";
    }
    // handleCast gives a null handle for a type of another kind, so two passes over the same list
    // put the classes before the enumerations. A type that is neither is passed over in both.
    for (meta::Type const& type : package->getOwnedTypes()) {
        if (auto cls = qd::zero::handleCast<meta::Class>(type); !cls.isNull()) {
            printClass(out, cls);
        }
    }
    for (meta::Type const& type : package->getOwnedTypes()) {
        if (auto enumeration = qd::zero::handleCast<meta::Enum>(type); !enumeration.isNull()) {
            printEnum(out, enumeration);
        }
    }
    // Subpackages follow the complete content of their parent, each under a heading that names the
    // parent.
    for (meta::Package const& sub : package->getSubpackages()) {
        printPackage(out, sub);
    }
}

} // namespace

void printMetamodel(std::ostream& out)
{
    out << "Metamodel in the meta registry\n";
    out << "marks: C contains its members, O ordered, U unique, Q unique qualification\n";
    for (meta::Package const& root : meta::MetaRegistry::getInstance().getRootPackages()) {
        printPackage(out, root);
    }
}

} // namespace kor_example
