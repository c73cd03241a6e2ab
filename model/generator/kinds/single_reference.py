"""Single references: a counted handle, resolved on read, set with a model check."""

from kinds.base import Kind


class SingleReferenceKind(Kind):
    name = "reference"
    template = "single_reference"
    group = 1
    pattern_header = "model/pattern/SingleReference.hpp"

    def type_ref(self, p):
        return target_type_ref(p)

    def impl_field(self, p):
        return (p.target, "")

    def class_query(self, p, owner):
        return f"pattern::ClassRelationQuery<{p.target}, {owner}>"

    def instance_query(self, p):
        return f"pattern::InstanceRelationQuery<{p.target}>"


def target_type_ref(p):
    """A class of this schema by its member; one of another schema through its handle's metaClass."""
    if p.target_class is not None:
        return f"&M::{p.target_class.member}"
    return f"ForeignClassRef{{&{p.target}::metaClass}}"
