"""Integer lists: an owned PrimitiveSequence<int>; no proxy check, no query handle."""

from kinds.base import Kind


class IntegerListKind(Kind):
    name = "integerList"
    template = "integer_list"
    group = 0
    pattern_header = "model/pattern/IntegerList.hpp"
    field_headers = ('"values/primitive/PrimitiveSequence.hpp"', "<memory>", "<vector>")
    shape = "Sequence"
    unique = False

    def type_ref(self, p):
        return 'PrimitiveRef{"Integer"}'

    def impl_field(self, p):
        return ("std::unique_ptr<qd::zero::PrimitiveSequence<int>>", "")

    def builder_field(self, p):
        return ("std::vector<int>", "")

    def class_query(self, p, owner):
        return None

    def instance_query(self, p):
        return None
