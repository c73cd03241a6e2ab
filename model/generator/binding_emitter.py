"""Writes the scripting binding of a package from its schema: per
enumeration the members and metamodel enumeration the binding's class
templates read, the host class description (a one-line instance of
vel::wq::EnumerationWrapper) with its registration function and the instance
of the enumeration's value marshaler; per generated element class its names
and members (one property per schema property, single-valued ones first, and
a createInto method per containment map) and its description (a one-line
instance of vel::wq::ElementWrapper) with its registration function; the
package's registrations in order; and the list of the binding's generated
sources for CMake."""

from class_emitter import joined
from string import Template
from pathlib import Path

TEMPLATES = Path(__file__).resolve().parent / "templates" / "binding"


def fill(name, words):
    return Template((TEMPLATES / name).read_text()).substitute(words)


def fragment(name, words):
    """A per-enumeration piece, to be joined with its siblings."""
    return fill(name, words).rstrip("\n")


# The value type of a property kind as the binding's accessor templates take it.
VALUE_TYPES = {"text": "std::u16string", "real": "double", "boolean": "bool"}
COLLECTION_TYPES = {"referenceList": "qd::zero::ReferenceCollection const*",
                    "containmentMap": "qd::zero::ReferenceCollection const*",
                    "integerList": "qd::zero::AbstractPrimitiveCollection const*"}


def is_multi_valued(p):
    return p.kind.name in COLLECTION_TYPES


def declaration_order(c):
    """Single-valued properties in schema order, then the multi-valued ones."""
    return [p for p in c.properties if not is_multi_valued(p)] + [p for p in c.properties if is_multi_valued(p)]


def target_scoped(p):
    ns, cls = p.target_forward
    return f"{ns}::{cls}"


def property_line(p):
    kind = p.kind.name
    if kind in COLLECTION_TYPES:
        t = COLLECTION_TYPES[kind]
        return (f'    addReadOnlyProperty<{t}, E>(\n        hostClass, "{p.name}", '
                f'[](E const& e) -> {t} {{ return &e->get{p.cap}(); }});')
    if kind in VALUE_TYPES:
        t = VALUE_TYPES[kind]
    elif kind == "enumeration":
        t = p.enumeration.scoped
    elif kind == "reference":
        t = target_scoped(p)
    else:
        raise SystemExit(f"{p.owner.name}.{p.name}: no binding for kind {kind}")
    return (f'    addProperty<{t}, E>(\n        hostClass, "{p.name}", [](E const& e) -> {t} {{ return e->get{p.cap}(); }},\n'
            f'        [](E const& e, {t} value) {{ e->set{p.cap}(value); }});')


def create_into_line(p):
    member = target_scoped(p)
    return (f'    addCreateIntoMethod<E, {member}>(\n        hostClass, "createInto{p.cap}",\n'
            f'        [](E const& e) -> qd::zero::ElementMap<std::u16string, {member}>& {{ return e->get{p.cap}Mutable(); }});')


class BindingEmitter:
    def __init__(self, package, banner, cmake_banner, out, sources_prefix):
        self.p = package
        self.banner = banner
        self.cmake_banner = cmake_banner
        self.out = out
        self.sources_prefix = sources_prefix

    @property
    def header_path(self):
        return f"{self.out}/EnumerationWrappers.hpp"

    @property
    def source_path(self):
        return f"{self.out}/EnumerationWrappers.cpp"

    @property
    def marshalers_path(self):
        return f"{self.out}/EnumerationMarshalers.cpp"

    @property
    def elements_header_path(self):
        return f"{self.out}/ElementWrappers.hpp"

    @property
    def elements_source_path(self):
        return f"{self.out}/ElementWrappers.cpp"

    @property
    def registrations_path(self):
        return f"{self.out}/PackageRegistrations.cpp"

    @property
    def sources_path(self):
        return f"{self.out}/GeneratedSources.cmake"

    def words(self):
        p = self.p
        return {"Banner": self.banner, "PackageName": p.name, "namespace": p.namespace,
                "MetaPackage": p.meta_package, "MetaHeader": p.meta_header,
                "EnumerationsHeader": p.enumerations_header, "Header": self.header_path}

    def header(self):
        p = self.p
        bindings, wrappers = [], []
        for e in p.enumerations:
            members = ", ".join(f'{{"{l.name}", {l.value}}}' for l in e.literals)
            bindings.append(fragment("enum_binding.tmpl", {"scoped": e.scoped, "Members": members,
                                                       "MetaPackage": p.meta_package, "member": e.member}))
            wrappers.append(fragment("enum_wrapper.tmpl", {"Name": e.name, "scoped": e.scoped, "dotted": e.dotted}))
        words = self.words()
        words["Bindings"] = joined(bindings)
        words["Wrappers"] = joined(wrappers)
        return fill("enumeration_wrappers.hpp.tmpl", words)

    def source(self):
        words = self.words()
        words["Registrations"] = joined(fragment("enum_registration.tmpl", {"Name": e.name}) for e in self.p.enumerations)
        return fill("enumeration_wrappers.cpp.tmpl", words)

    def marshalers(self):
        words = self.words()
        words["Instances"] = joined(f"template class qd::zero::wq::PolicyBasedEnumValueMarshaler<{e.scoped}>;"
                                    for e in self.p.enumerations)
        return fill("enumeration_marshalers.cpp.tmpl", words)

    def class_includes(self):
        return joined(f'#include "{c.module}.hpp"' for c in self.p.generated)

    def elements_header(self):
        bindings, wrappers = [], []
        for c in self.p.generated:
            declared = ", ".join(p.name for p in declaration_order(c))
            bindings.append(fragment("element_binding.tmpl", {"scoped": c.scoped, "Name": c.name, "dotted": c.dotted,
                                                          "Declared": f"Declared in this order: {declared}."}))
            wrappers.append(fragment("element_wrapper.tmpl", {"Name": c.name, "scoped": c.scoped, "dotted": c.dotted}))
        words = self.words()
        words["Includes"] = self.class_includes()
        words["Bindings"] = joined(bindings)
        words["Wrappers"] = joined(wrappers)
        return fill("element_wrappers.hpp.tmpl", words)

    def elements_source(self):
        definitions = []
        for c in self.p.generated:
            members = [property_line(p) for p in declaration_order(c)]
            members += [create_into_line(p) for p in c.properties if p.kind.name == "containmentMap"]
            definitions.append(fragment("element_members.tmpl", {"scoped": c.scoped, "Name": c.name,
                                                             "namespace": self.p.namespace,
                                                             "Members": joined(members)}))
        words = self.words()
        words["Header"] = self.elements_header_path
        words["Includes"] = self.class_includes()
        words["Definitions"] = joined(definitions)
        return fill("element_wrappers.cpp.tmpl", words)

    def registrations(self):
        p = self.p
        words = self.words()
        words["ElementsHeader"] = self.elements_header_path
        names = [c.name for c in p.generated] + [e.name for e in p.enumerations]
        words["Descriptions"] = joined(f"    register{n}Wrapper(package);" for n in names)
        words["RegisterMarshalers"] = joined(f"    qd::zero::wq::registerEnumerationMarshaler<{e.scoped}>();" for e in p.enumerations)
        words["UnregisterMarshalers"] = joined(f"    qd::zero::wq::unregisterEnumerationMarshaler<{e.scoped}>();"
                                               for e in p.enumerations)
        return fill("package_registrations.cpp.tmpl", words)

    def sources(self):
        words = self.words()
        words["Banner"] = self.cmake_banner
        paths = (self.source_path, self.marshalers_path, self.elements_source_path, self.registrations_path)
        words["Sources"] = joined(f"  {self.sources_prefix}{path}" for path in paths)
        return fill("sources.cmake.tmpl", words)

    def files(self):
        if not self.p.enumerations:
            return {}
        return {self.header_path: self.header(), self.source_path: self.source(),
                self.marshalers_path: self.marshalers(), self.elements_header_path: self.elements_header(),
                self.elements_source_path: self.elements_source(), self.registrations_path: self.registrations(),
                self.sources_path: self.sources()}
