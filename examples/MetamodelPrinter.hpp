#pragma once
// Prints what the meta registry holds, read back through the registry's own
// objects: root packages, their subpackages, classes and enumerations.

#include <ostream>

namespace kor_example {

void printMetamodel(std::ostream& out);

} // namespace kor_example
