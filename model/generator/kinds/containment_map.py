"""Containment maps: an owned ElementMap of the target class keyed by one of its text properties."""

from kinds.reference_list import ReferenceListKind


class ContainmentMapKind(ReferenceListKind):
    name = "containmentMap"
    template = "containment_map"
    pattern_header = "model/pattern/ContainmentMap.hpp"
    field_headers = ('"collections/map/ElementMap.hpp"', '"model/pattern/SnapshotSlot.hpp"', '"qd/zero/Builder.hpp"',
                     "<memory>", "<string>", "<vector>")
    shape = "Map"
    contains = True
    ordered = False
    unique = False

    def collection(self, p):
        return f"qd::zero::ElementMap<std::u16string, {p.target}>"

    def builder_field(self, p):
        return ("std::vector<std::unique_ptr<qd::zero::ModelElement::Builder>>", "")

    def words(self, p):
        words = super().words(p)
        words.update(KeyGetter=f"&{p.target}::Impl::get{p.key.cap}")
        return words
