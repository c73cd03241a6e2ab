#pragma once
// What the package registers, written from the schema
// (binding/PackageRegistrations.cpp): its class descriptions with the host
// package, in package order, and its enumerations' value marshalers with the
// framework's registrar.

namespace obel {
class OBXPackage;
}

namespace vel::wq {

void registerPackageDescriptions(obel::OBXPackage* package);
void registerEnumerationMarshalers();
void unregisterEnumerationMarshalers();

} // namespace vel::wq
