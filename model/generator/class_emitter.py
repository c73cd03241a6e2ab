"""Writes an element class's three files from templates/handle.hpp.tmpl,
class.hpp.tmpl and class.cpp.tmpl, each property filling its kind's sections."""

from string import Template
from pathlib import Path

TEMPLATES = Path(__file__).resolve().parent / "templates"


def fill(name, words):
    return Template((TEMPLATES / name).read_text()).substitute(words)


def joined(parts, sep="\n"):
    return sep.join(part for part in parts if part)


def kind_words(p):
    """The words of property p's kind, with the setter call a text key property needs."""
    words = p.kind.words(p)
    if p.kind.template == "value":
        maps = p.owner.keyed_maps if p.kind.name == "text" else []
        maps = [m for m in maps if m.key is p]
        if maps:
            containers = ", ".join(f"pattern::ContainingMap<{m.owner.name}, &{m.owner.package.meta_package}::{m.member}, "
                                   f"&{m.owner.name}::Impl::get{m.cap}>" for m in maps)
            words["SetterCall"] = f"pattern::setKeyValue<Shape::{p.descriptor}, {containers}>(*this, value)"
            words["Note"] = ": the key of the maps that contain this element; a rename keeps each unique"
        else:
            words["SetterCall"] = f"pattern::setValueProperty<Shape::{p.descriptor}>(*this, value)"
            words["Note"] = ""
    return words


def section(p, name):
    path = TEMPLATES / "kinds" / p.kind.template / f"{name}.tmpl"
    return Template(path.read_text()).substitute(kind_words(p)).rstrip("\n")


def field_line(p, field, comment):
    cpp, initial = field
    return f"    // {comment}\n    {cpp} {p.name}{initial};"


def qualified(c):
    return f"{c.namespace}::{c.name}"


class ClassEmitter:
    def __init__(self, element, banner):
        self.c = element
        self.banner = banner

    def base_words(self):
        c = self.c
        return {"Banner": self.banner, "namespace": c.namespace, "Class": c.name, "doc": c.doc,
                "module": c.module, "qualified": qualified(c), "Package": c.package.meta_package,
                "metaClass": c.member}

    def handle(self):
        c = self.c
        words = self.base_words()
        enum_header = any(p.enumeration for p in c.properties)
        words["HandleIncludes"] = f'#include "{c.package.enumerations_header}"\n' if enum_header else ""
        forwards = sorted({p.target_forward for p in c.properties if p.target_forward
                           and p.target_forward != (c.namespace, c.name)})
        words["Forwards"] = "".join(f"\nnamespace {ns} {{\nclass {cls};\n}}\n" for ns, cls in forwards)
        inside_vel = c.namespace == "vel" or c.namespace.startswith("vel::")
        words["PatternAlias"] = "" if inside_vel else "\n// The shared element pattern the generated code is written over.\nnamespace pattern = ::vel::pattern;\n"
        words["BuilderWrapper"] = ("\n    // What createInto of a map that contains this class takes: a builder of this class.\n"
                                   "    using BuilderWrapper = pattern::BuilderWrapper<" + c.name + ">;\n") if c.keyed_maps else ""
        queries = []
        for p in c.properties:
            q = p.kind.class_query(p, c.name)
            if q:
                queries.append(f"    static {q} const& {p.name}();")
        words["ClassQueries"] = joined(queries)
        return fill("handle.hpp.tmpl", words)

    def header(self):
        c = self.c
        words = self.base_words()
        words["PropertySummary"] = "; ".join(f"{p.index}: {p.name}, {p.kind.name}" for p in c.properties)
        words["PropertyCount"] = str(len(c.properties))
        includes = {f'"{p.target_module}Handle.hpp"' for p in c.properties
                    if p.target_module and p.target_module != c.module}
        includes |= {'"collections/map/ElementMap.hpp"', '"collections/sequence/ElementSequence.hpp"',
                     '"collections/set/UnorderedElementSet.hpp"'}
        for p in c.properties:
            includes |= {h for h in p.kind.field_headers if h.startswith('"')}
        words["Includes"] = joined(f"#include {h}" for h in sorted(includes))
        words["ImplAccessors"] = joined((section(p, "impl.hpp") for p in c.properties), "\n\n") + "\n"
        words["ImplFields"] = joined(field_line(p, p.kind.impl_field(p), f"[{p.index}] {p.name}: {p.kind.name}")
                                     for p in c.fields)
        words["StorageFields"] = joined(field_line(p, p.kind.storage_field(p), f"[{p.index}] {p.name} before the change"
                                                   + ("; absent while it was empty" if p.kind.group == 2 or p.kind.name == "integerList" else ""))
                                        for p in c.fields)
        words["BuilderAccessors"] = joined((section(p, "builder.hpp") for p in c.properties), "\n\n") + "\n"
        words["BuilderFields"] = joined(field_line(p, p.kind.builder_field(p), f"[{p.index}] {p.name}, read only when its bit is set")
                                        for p in self.builder_fields())
        words["InstanceQueries"] = joined(f"    {p.kind.instance_query(p)} {p.name};" for p in c.fields
                                          if p.kind.instance_query(p))
        return fill("class.hpp.tmpl", words)

    def builder_fields(self):
        """Values, single references, then every collection (the integer list too), each in index order."""
        c = self.c
        rank = lambda p: 2 if p.kind.name == "integerList" else p.kind.group
        return sorted(c.properties, key=lambda p: (rank(p), p.index))

    def source(self):
        c = self.c
        words = self.base_words()
        includes = {f'"{c.package.meta_header}"'}
        includes |= {f'"{p.target_module}.hpp"' for p in c.properties if p.target_module and p.target_module != c.module}
        includes |= {f'"{m.owner.module}.hpp"' for m in c.keyed_maps}
        includes |= {f'"{p.kind.pattern_header}"' for p in c.properties}
        includes.discard(f'"{c.module}.hpp"')
        if any(c.keyed_maps):
            includes.add('"model/pattern/KeyProperty.hpp"')
        words["Includes"] = joined(f"#include {h}" for h in sorted(includes))
        words["Descriptors"] = joined(section(p, "descriptor") for p in c.fields)
        words["DescriptorList"] = ", ".join(p.descriptor for p in c.fields)
        definitions = []
        for p in c.properties:
            q = p.kind.class_query(p, c.name)
            if q:
                definitions.append(f"{q} const& {c.name}::{p.name}()\n{{\n"
                                   f"    return qd::zero::query::classLevel<{q}, &Package::{p.member}>();\n}}\n")
        words["ClassQueryDefinitions"] = joined(definitions)
        words["ImplAccessorDefinitions"] = joined(section(p, "impl.cpp") + "\n" for p in c.properties)
        words["BuilderAccessorDefinitions"] = joined(section(p, "builder.cpp") + "\n" for p in c.properties)
        words["InstanceQueryInitialisers"] = joined(
            f"    , {p.name}(qd::zero::query::InstanceAttachment(*this), pattern::metaHandle<&Package::{p.member}>())"
            for p in c.fields if p.kind.instance_query(p))
        return fill("class.cpp.tmpl", words)

    def files(self):
        c = self.c
        return {f"{c.module}Handle.hpp": self.handle(), f"{c.module}.hpp": self.header(), f"{c.module}.cpp": self.source()}
