#pragma once
// The query handle types of the element classes, defined: what the full class
// headers and the generated sources use. A handle header needs only their
// names (model/pattern/QueryDeclarations.hpp).

#include "model/pattern/QueryDeclarations.hpp"

#include "qd/zero/query/Query.hpp"
#include "values/query/ClassLevel.hpp"
#include "values/query/Constrainable.hpp"
