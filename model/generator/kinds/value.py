"""Text, real and boolean properties: a plain field, a setter that notifies when the value changes."""

from kinds.base import Kind


class ValueKind(Kind):
    template = "value"
    pattern_header = "model/pattern/ValueProperty.hpp"
    cpp = ""
    parameter = ""
    pattern_kind = ""
    initial = ""
    primitive = ""

    def default(self, p):
        return "absent"

    def type_ref(self, p):
        return f'PrimitiveRef{{"{self.primitive}"}}'

    def impl_field(self, p):
        return (self.cpp, self.initial)

    def class_query(self, p, owner):
        return f"pattern::ClassValueQuery<{self.cpp}, {owner}>"

    def instance_query(self, p):
        return f"pattern::InstanceValueQuery<{self.cpp}>"

    def words(self, p):
        words = super().words(p)
        words.update(Parameter=self.parameter, PatternKind=self.pattern_kind,
                     Getter=self.getter(p))
        return words

    def getter(self, p):
        return f"{self.cpp} get{p.cap}() const noexcept {{ return {p.name}; }}"


class TextKind(ValueKind):
    name = "text"
    cpp = "std::u16string"
    parameter = "std::u16string const&"
    pattern_kind = "pattern::TextKind"
    primitive = "String"
    field_headers = ("<string>",)

    def getter(self, p):
        return f"std::u16string const& get{p.cap}() const noexcept {{ return {p.name}; }}"


class RealKind(ValueKind):
    name = "real"
    cpp = "double"
    parameter = "double"
    pattern_kind = "pattern::RealKind"
    initial = " = 0.0"
    primitive = "Real"


class BooleanKind(ValueKind):
    name = "boolean"
    cpp = "bool"
    parameter = "bool"
    pattern_kind = "pattern::BooleanKind"
    initial = " = false"
    primitive = "Boolean"
