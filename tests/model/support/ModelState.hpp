/*
 * Takes a snapshot through lines(), which walks the elements in the order given and the properties
 * of each by index. For each property text() picks a printed form from its multiplicity and type,
 * and label() names the elements it meets. Only handles are kept, so a call shows the state of
 * that moment. A comparison therefore calls lines() before and after the change and compares the
 * two results.
 */
#pragma once
// Everything a set of elements holds, read by reflection and written as lines
// of text, so that an undo that restores a whole scenario exactly compares
// equal and one that does not shows where in a test's failure. References
// name their target by its place in the set ("#3"), nothing is resolved, and
// a map's members appear under their keys.

#include "model/Variable.hpp"
#include "tests/model/support/ElementTesting.hpp"
#include "tests/model/support/ValuePrinting.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/collections/AbstractPrimitiveCollection.hpp"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace vel::test {

class ModelState {
public:
    // The order given here decides the numbers in the output, so two snapshots are comparable only
    // if their elements were listed in the same order.
    explicit ModelState(std::vector<ModelElement> elements) : elements(std::move(elements)) {}

    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            ModelElement const& element = elements[i];
            std::string head = "#" + std::to_string(i) + " " + utf8(element->getMetaClass()->getQualifiedName());
            // A destroyed element still tells its class, but its properties are not read.
            if (!element) {
                out.push_back(head + " destroyed");
                continue;
            }
            out.push_back(head);
            // Property indexes start at 1, and the first null property marks the end.
            for (std::uint64_t index = 1;; ++index) {
                qd::zero::meta::Property const property = element->getPropertyByIndex(index);
                if (property.isNull()) {
                    break;
                }
                out.push_back("  " + utf8(property->getName()) + ": " + text(element, property));
            }
        }
        return out;
    }

private:
    static std::string utf8(std::u16string const& text) { return kq::i18n::ustring_to_utf8(text); }

    std::string label(ModelElement const& element) const
    {
        if (element.isNull()) {
            return "none";
        }
        // The third element of the set is labelled "#2", or "#2 (destroyed)" once it is dead. An
        // element outside the set keeps no identity in the text.
        auto const found = std::find(elements.begin(), elements.end(), element);
        std::string const alive = element ? "" : " (destroyed)";
        return (found == elements.end() ? std::string("another element") : "#" + std::to_string(found - elements.begin())) +
               alive;
    }

    std::string text(ModelElement const& element, qd::zero::meta::Property const& property) const
    {
        Value const value = element->getPropertyValue(property, Tag::IN_MEMORY_ONLY);
        // The type decides how the payload may be read: only a property typed by a class holds an
        // element handle behind the untyped pointer.
        bool const ofElements = dynamic_cast<qd::zero::meta::ClassImpl const*>(property->getType().getImpl()) != nullptr;
        std::ostringstream out;
        if (property->isSingleValued()) {
            if (ofElements) {
                // An element cell holds a typed handle, which is a ModelElement.
                out << label(value.data ? *static_cast<ModelElement const*>(value.data) : ModelElement());
            } else {
                qd::zero::PrintTo(value, &out);
            }
            return out.str();
        }
        // A dynamic_cast cannot start from a void pointer, so the payload is first given its
        // common collection base. A null payload matches none of the casts below and gives an
        // empty text.
        auto* collection = static_cast<qd::zero::AbstractOwnedCollection*>(value.data);
        if (auto const* map = dynamic_cast<qd::zero::ElementMap<std::u16string, Variable> const*>(collection)) {
            for (auto const& [key, member] : *map) {
                out << '[' << utf8(key) << "] " << label(member) << "; ";
            }
            // Proxies in a map are only counted, not named.
            if (auto const* proxies = map->getProxyTable()) {
                out << proxies->size() << " proxies";
            }
        } else if (auto const* references = dynamic_cast<qd::zero::ReferenceCollection const*>(collection)) {
            // Members are written in the order the collection returns them, so a changed order
            // shows as a difference.
            for (ModelElement const& member : references->getAllValuesAndProxies()) {
                out << label(member) << "; ";
            }
        } else if (auto const* primitives = dynamic_cast<qd::zero::AbstractPrimitiveCollection const*>(collection)) {
            for (Value const& each : primitives->getAllValues()) {
                qd::zero::PrintTo(each, &out);
                out << "; ";
            }
        }
        return out.str();
    }

    std::vector<ModelElement> elements;
};

} // namespace vel::test
