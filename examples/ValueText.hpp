#pragma once
// A property Value as text: a number, a quoted text, a literal's name, an
// element by the name the example gave it, the members of a collection, or
// what is known of anything else.

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <map>
#include <string>

namespace kor_example {

// The names under which the example shows its elements.
class Labels {
public:
    void name(qd::zero::ModelElement const& element, std::string label) { m_labels[element.getImpl()] = std::move(label); }
    // The element's name; "(none)" for an empty handle, "(unnamed)" for one the example did not name.
    std::string of(qd::zero::ModelElement const& element) const;

private:
    std::map<void const*, std::string> m_labels;
};

std::string valueText(qd::zero::meta::Property const& property, qd::zero::Value const& value, Labels const& labels);

} // namespace kor_example
