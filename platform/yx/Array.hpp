#pragma once
// The host's array: every value that crosses the host boundary is one. Its
// header (class id and dimensions) is read directly by callers; the rest is
// reached through the functions of yx/ArrayInterface.hpp and
// om/ObjectManager.hpp.

#include "obel/InternedName.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace obel {
class HostObject;
}

namespace yx {

// Class identifiers of the array header.
enum ClassId : int {
    Unknown = 0,
    Cell = 1,
    Struct = 2,
    Logical = 3,
    Char = 4,
    Double = 6,
    Int32 = 12,
    Object = 18,
    // The host's text objects ("string"), one text per element.
    String = 19,
};

enum Complexity : int { Real = 0, Complex = 1 };

} // namespace yx

struct yxArray_tag {
    yx::ClassId classId = yx::Unknown;
    // The element count is the product of the dimensions; none counts 1.
    std::vector<std::size_t> dims;

    // Double, Int32 and Logical: the elements in their own machine form.
    std::vector<unsigned char> numbers;
    // Char: UTF-16 code units, zero units included.
    std::u16string chars;
    // String: one text per element.
    std::vector<std::u16string> strings;
    // Struct: the field names; then `children` holds, element after element,
    // one value per field (null when unset). Cell: one value per element.
    std::vector<std::string> fieldNames;
    std::vector<yxArray_tag*> children;
    // Object: the class, one counted host object per element and, for a
    // class built on a built-in type, the values in an underlying array.
    obel::InternedName className;
    std::vector<obel::HostObject*> objects;
    yxArray_tag* underlying = nullptr;
};
