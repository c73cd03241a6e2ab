#pragma once
// Every value property of the element classes as a row of one table, so that
// each rule is tested once against every property: the row knows its class,
// index, meta handle, initial and sample values, and reaches the typed
// accessors of Impl and BuilderImpl through Values.

#include "model/pattern/PropertyList.hpp"
#include "tests/model/pattern/generated/MetaPackageHolders.hpp"
#include "tests/model/support/ElementTesting.hpp"
#include "tests/model/support/ValuePrinting.hpp"

#include "qd/zero/Builder.hpp"
#include "values/value/PropertyValue.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace vel::test {

using Builder = qd::zero::ModelElement::Builder;
// A property of any metamodel package, as the function that gives its handle.
using PropertyMember = qd::zero::meta::Property const& (*)();
template <auto Member>
inline constexpr PropertyMember propertyOf = &pattern::metaHandle<Member>;

struct ElementClassCase {
    std::string name;
    std::size_t propertyCount;
    std::function<qd::zero::meta::Class const&()> metaClass;
    std::function<ModelElement(Model const&, boost::uuids::uuid const&)> create;
    std::function<std::unique_ptr<Builder>(Model const&)> makeBuilder;
};

template <class H>
ElementClassCase elementClassCase(std::string name)
{
    return {std::move(name), H::Impl::propertyCount, [] () -> qd::zero::meta::Class const& { return H::metaClass(); },
            [](Model const& model, boost::uuids::uuid const& id) -> ModelElement { return H::create(model, id); },
            [](Model const& model) -> std::unique_ptr<Builder> { return std::make_unique<typename H::Builder>(model); }};
}

struct PropertyCase {
    std::string label;
    ElementClassCase element;
    PropertyMember member;
    std::size_t index;
    std::function<Value()> initial;   // what a new element holds
    std::function<Value()> sample;    // another value of the property's type
    std::function<Value()> zero;      // empty text, 0.0, false, or the enumeration value 0 (no literal)
    std::function<Value()> wrongType; // a Value of another type
    std::function<Value(ModelElement const&)> get;              // Impl getter
    std::function<void(ModelElement const&, Value const&)> set; // Impl setter
    std::function<void(Builder&, Value const&)> doSet;          // BuilderImpl doSet (no bit)
    std::function<Value(Builder const&)> builderGet;            // BuilderImpl getter

    qd::zero::meta::Property const& property() const { return member(); }
};

inline void PrintTo(PropertyCase const& row, std::ostream* out)
{
    *out << row.label;
}

template <class H, class T, auto Getter, auto Setter, auto DoSet, auto BuilderGetter>
PropertyCase valueCase(ElementClassCase const& element, char const* name, PropertyMember member, std::size_t index,
                       T initial, T sample, std::function<Value()> wrongType)
{
    auto property = [member]() -> qd::zero::meta::Property const& { return member(); };
    auto impl = [](ModelElement const& element) { return qd::zero::handleCast<H>(element).getImpl(); };
    PropertyCase row;
    row.label = element.name + "." + name;
    row.element = element;
    row.member = member;
    row.index = index;
    row.initial = [=] { return qd::zero::makePropertyValue(property(), initial); };
    row.sample = [=] { return qd::zero::makePropertyValue(property(), sample); };
    row.zero = [=] { return qd::zero::makePropertyValue(property(), T{}); };
    row.wrongType = std::move(wrongType);
    row.get = [=](ModelElement const& element) { return qd::zero::makePropertyValue(property(), (impl(element)->*Getter)()); };
    row.set = [=](ModelElement const& element, Value const& value) { (impl(element)->*Setter)(value.getValue<T>()); };
    row.doSet = [](Builder& builder, Value const& value) {
        (static_cast<typename H::Builder&>(builder).*DoSet)(value.getValue<T>());
    };
    row.builderGet = [=](Builder const& builder) {
        return qd::zero::makePropertyValue(property(), (static_cast<typename H::Builder const&>(builder).*BuilderGetter)());
    };
    return row;
}

// The rows: every value property of the package's classes, and the boolean of
// the test element Holder.
std::vector<PropertyCase> const& valuePropertyCases();

// The seven classes of the package and the test element Holder.
std::vector<ElementClassCase> const& elementClassCases();

// The rows of one class.
std::vector<PropertyCase> valuePropertyCasesOf(ElementClassCase const& element);

inline void PrintTo(ElementClassCase const& element, std::ostream* out)
{
    *out << element.name;
}

} // namespace vel::test
