"""One emitter per property kind.

An emitter says what a property of its kind is in the metamodel (shape code,
containment, ordered and unique marks, default, type), which fields it keeps in
Impl, Storage and BuilderImpl, which query handle it has, which pattern header
its descriptor lives in, and fills its pattern templates
(templates/kinds/<template>/<section>.tmpl) with the property's names:

    impl.hpp      accessors declared in Impl
    impl.cpp      their definitions, one-line calls into model/pattern
    builder.hpp   BuilderImpl members
    builder.cpp   their definitions
    descriptor    the property's descriptor type in the class's Shape

A new kind is one emitter here (registered in KINDS) with its templates, and
its descriptor in model/pattern.
"""

from kinds.base import Kind
from kinds.value import TextKind, RealKind, BooleanKind
from kinds.enumeration import EnumerationKind
from kinds.single_reference import SingleReferenceKind
from kinds.reference_list import ReferenceListKind
from kinds.containment_map import ContainmentMapKind
from kinds.integer_list import IntegerListKind

KINDS = {
    "text": TextKind(),
    "real": RealKind(),
    "boolean": BooleanKind(),
    "enumeration": EnumerationKind(),
    "reference": SingleReferenceKind(),
    "referenceList": ReferenceListKind(),
    "containmentMap": ContainmentMapKind(),
    "integerList": IntegerListKind(),
}
