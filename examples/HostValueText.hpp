#pragma once
// How a host shows a value a script got back: numbers, logicals, text,
// enumeration members by their literal, objects by their class.

#include <string>

struct yxArray_tag;

namespace obel::testing {
class HostSession;
}

namespace kor_example {

std::string showHostValue(obel::testing::HostSession& session, yxArray_tag* value);

} // namespace kor_example
