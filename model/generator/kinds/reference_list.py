"""Reference lists: an owned ElementSequence of the target class, not unique."""

from kinds.base import Kind
from kinds.single_reference import target_type_ref


class ReferenceListKind(Kind):
    name = "referenceList"
    template = "reference_list"
    group = 2
    pattern_header = "model/pattern/ReferenceList.hpp"
    field_headers = ('"collections/sequence/ElementSequence.hpp"', '"model/pattern/SnapshotSlot.hpp"', "<memory>",
                     "<vector>")
    shape = "Sequence"
    unique = False

    def type_ref(self, p):
        return target_type_ref(p)

    def collection(self, p):
        return f"qd::zero::ElementSequence<{p.target}>"

    def impl_field(self, p):
        return (f"std::unique_ptr<{self.collection(p)}>", "")

    def storage_field(self, p):
        return (f"pattern::SnapshotSlot<{self.collection(p)}>", "")

    def builder_field(self, p):
        return (f"std::vector<{p.target}>", "")

    def class_query(self, p, owner):
        return f"pattern::ClassRelationQuery<{p.target}, {owner}>"

    def instance_query(self, p):
        return f"pattern::InstanceRelationQuery<{p.target}>"

    def words(self, p):
        words = super().words(p)
        words.update(Collection=self.collection(p))
        return words
