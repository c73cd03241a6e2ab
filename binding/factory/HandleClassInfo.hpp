#pragma once
// The description base of a class whose instances are handles on native
// objects the host binds (the element classes). What the host does with an
// instance it lets go is the concrete description's.

#include "binding/factory/ObelFactoryClassInfo.hpp"

namespace obel::factory {

template <class Handle, bool Abstract>
class HandleClassInfo : public ObelFactoryClassInfo {
public:
    using ObelFactoryClassInfo::ObelFactoryClassInfo;
};

} // namespace obel::factory
