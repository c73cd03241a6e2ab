"""Writes what a schema describes once for the whole package: its metamodel
package (members, tables, build), its enumerations with their value helpers,
and the list of generated sources for CMake."""

from class_emitter import fill, joined
import uuid


def u16(text):
    return f'u"{text}"'


def default_spec(p):
    d = p.kind.default(p)
    if d is None:
        return "DefaultSpec::notSet()"
    if d == "absent":
        return "DefaultSpec::absent()"
    return f"DefaultSpec::literalName({u16(d)})"


class PackageEmitter:
    def __init__(self, package, banner, sources_variable, sources_prefix):
        self.p = package
        self.banner = banner
        self.sources_variable = sources_variable
        self.sources_prefix = sources_prefix

    def words(self):
        p = self.p
        return {"Banner": self.banner, "namespace": p.namespace, "PackageName": p.name, "MetaPackage": p.meta_package,
                "MetaHeader": p.meta_header, "SchemaHeader": self.schema_header, "EnumerationsHeader": p.enumerations_header}

    @property
    def schema_header(self):
        n = self.p.name
        return f"{self.p.meta_out}/{n[0].upper() + n[1:]}Schema.hpp"

    def meta_header(self):
        members = []
        for c in self.p.classes:
            members.append("")
            members.append(f"    qd::zero::meta::Class {c.member};")
            members += [f"    qd::zero::meta::Property {prop.member};" for prop in c.properties]
        for e in self.p.enumerations:
            members.append("")
            members.append(f"    qd::zero::meta::Enum {e.member};")
            members += [f"    qd::zero::meta::EnumLiteral {l.member};" for l in e.literals]
        words = self.words()
        words["Members"] = "\n".join(members)
        return fill("metapackage.hpp.tmpl", words)

    def meta_source(self):
        return fill("metapackage.cpp.tmpl", self.words())

    def schema(self):
        p = self.p
        words = self.words()
        words["RootId"] = p.root_id
        words["RootIdBytes"] = ", ".join(f"0x{b:02x}" for b in uuid.UUID(p.root_id).bytes)
        words["RootUri"] = p.root_uri
        foreign = sorted({prop.target_module for c in p.classes for prop in c.properties
                          if prop.target_module and prop.target_class is None})
        # The callbacks are instantiated over the element classes and enumerations here.
        includes = [f'"{m}Handle.hpp"' for m in foreign] + [f'"{c.module}.hpp"' for c in p.generated]
        if p.enumerations:
            includes.append(f'"{p.enumerations_header}"')
        words["ForeignIncludes"] = joined(f'#include {h}' for h in sorted(includes)) + ("\n" if includes else "")
        tables = []
        for c in p.classes:
            rows = []
            for prop in c.properties:
                k = prop.kind
                qualified = f"&M::{prop.key.member}" if prop.key is not None else "nullptr"
                rows.append(f"    {{&M::{prop.member}, {u16(prop.name)}, {prop.index}, {k.type_ref(prop)}, ValueFlags::{k.shape}, "
                            f"{str(k.contains).lower()}, {str(k.ordered).lower()}, {str(k.unique).lower()}, {default_spec(prop)}, "
                            f"{qualified}, \"{prop.id}\"}},")
            tables.append(f"inline constexpr vel::schema::PropertySpec<M> k{c.name}Properties[] = {{\n" + "\n".join(rows) + "\n};\n")
        words["PropertyTables"] = "\n".join(tables)
        literal_tables = []
        for e in p.enumerations:
            rows = [f"    {{&M::{l.member}, {u16(l.name)}, {l.value}, \"{l.id}\"}}," for l in e.literals]
            literal_tables.append(f"inline constexpr vel::schema::LiteralSpec<M> k{e.name}Literals[] = {{\n" + "\n".join(rows) + "\n};\n")
        words["LiteralTables"] = "\n".join(literal_tables)
        def callbacks(c):
            if not c.generate:
                return "nullptr, nullptr"
            return f"&vel::schema::createCollection<{c.scoped}>, &vel::schema::createBuilder<{c.scoped}>"
        words["ClassRows"] = "\n".join(
            f"    {{&M::{c.member}, {u16(c.name)}, {u16(c.dotted)}, \"{c.scoped}\", \"{c.dotted}\", \"{c.id}\", k{c.name}Properties,\n"
            f"     {callbacks(c)}}},"
            for c in p.classes)
        rows = "\n".join(
            f"    {{&M::{e.member}, {u16(e.name)}, \"{e.scoped}\", \"{e.dotted}\", \"{e.id}\", k{e.name}Literals,\n"
            f"     &vel::schema::createEnumCollection<{e.scoped}>, &vel::schema::registerEnumSerializers<{e.scoped}>}},"
            for e in p.enumerations)
        words["EnumTable"] = (f"inline constexpr vel::schema::EnumSpec<M> kEnums[] = {{\n{rows}\n}};" if rows else
                              "// The package has no enumeration.\ninline constexpr std::span<vel::schema::EnumSpec<M> const> kEnums{};")
        return fill("schema.hpp.tmpl", words)

    def enumerations(self):
        words = self.words()
        blocks = []
        for e in self.p.enumerations:
            lines = [f"    {l.name} = {l.value}," for l in e.literals]
            blocks.append(f"\nenum class {e.name} : std::int32_t {{\n" + "\n".join(lines) + "\n};")
        words["Enumerations"] = "\n".join(blocks) + "\n"
        names = [f"\ntemplate <>\nstruct qd::zero::payload::EnumTypeName<{e.scoped}> {{\n"
                 f"    static constexpr std::string_view value = \"{e.dotted}\";\n}};" for e in self.p.enumerations]
        words["TypeNames"] = "".join(names)
        return fill("enumerations.hpp.tmpl", words)

    def enumeration_values(self):
        words = self.words()
        words["Instances"] = "\n".join(f"KOR_ENUM_VALUE_HELPERS({e.scoped})" for e in self.p.enumerations)
        return fill("enumeration_values.cpp.tmpl", words)

    @property
    def enumeration_values_path(self):
        return self.p.enumerations_header.replace(".hpp", "ValueHelpers.cpp")

    def enumeration_collections(self):
        words = self.words()
        words["Instances"] = "\n".join(f"KOR_PRIMITIVE_COLLECTIONS({e.scoped})" for e in self.p.enumerations)
        return fill("enumeration_collections.cpp.tmpl", words)

    @property
    def enumeration_collections_path(self):
        return self.p.enumerations_header.replace(".hpp", "Collections.cpp")

    def sources(self):
        p = self.p
        files = [f"{c.module}.cpp" for c in p.generated]
        if p.enumerations:
            files.append(self.enumeration_values_path)
            files.append(self.enumeration_collections_path)
        files.append(f"{p.meta_out}/{p.meta_package}.cpp")
        words = self.words()
        words["Variable"] = self.sources_variable
        words["Sources"] = "\n".join(f"  {self.sources_prefix}{f}" for f in files)
        return fill("sources.cmake.tmpl", words)

    def files(self, sources_path):
        p = self.p
        out = {p.meta_header: self.meta_header(), f"{p.meta_out}/{p.meta_package}.cpp": self.meta_source(),
               self.schema_header: self.schema(), sources_path: self.sources()}
        if p.enumerations:
            out[p.enumerations_header] = self.enumerations()
            out[self.enumeration_values_path] = self.enumeration_values()
            out[self.enumeration_collections_path] = self.enumeration_collections()
        return out
