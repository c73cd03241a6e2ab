"""Enumeration properties: a 32-bit field starting at the first literal."""

from kinds.value import ValueKind


class EnumerationKind(ValueKind):
    name = "enumeration"
    template = "value"

    def default(self, p):
        return p.enumeration.literals[0].name

    def type_ref(self, p):
        return f"&M::{p.enumeration.member}"

    def impl_field(self, p):
        e = p.enumeration
        return (e.name, f" = {e.name}::{e.literals[0].name}")

    def storage_field(self, p):
        # Always overwritten by the snapshot before it is read.
        return (p.enumeration.name, "{}")

    def class_query(self, p, owner):
        return f"pattern::ClassValueQuery<{p.enumeration.name}, {owner}>"

    def instance_query(self, p):
        return f"pattern::InstanceValueQuery<{p.enumeration.name}>"

    def words(self, p):
        words = super().words(p)
        e = p.enumeration.name
        words.update(Parameter=f"{e} const&", PatternKind=f"pattern::EnumerationKind<{e}>",
                     Getter=f"{e} get{p.cap}() const noexcept {{ return {p.name}; }}")
        return words
