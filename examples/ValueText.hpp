#pragma once
// A property Value as text: a number, a quoted text, a literal's name, or
// what is known of anything else.

#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <string>

namespace kor_example {

std::string valueText(qd::zero::meta::Property const& property, qd::zero::Value const& value);

} // namespace kor_example
