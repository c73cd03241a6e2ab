"""Writes the scripting binding of a package's enumerations from its schema:
per enumeration the members and metamodel enumeration the binding's class
templates read, the host class description (a one-line instance of
vel::wq::EnumerationWrapper) with its registration function, the instance of
the enumeration's value marshaler, and the list of the binding's generated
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

    def sources(self):
        words = self.words()
        words["Banner"] = self.cmake_banner
        words["Sources"] = joined(f"  {self.sources_prefix}{path}" for path in (self.source_path, self.marshalers_path))
        return fill("sources.cmake.tmpl", words)

    def files(self):
        if not self.p.enumerations:
            return {}
        return {self.header_path: self.header(), self.source_path: self.source(),
                self.marshalers_path: self.marshalers(), self.sources_path: self.sources()}
