#pragma once
// Text from the host: the whole text of a char array or of a single "string"
// object, zero code units included. Anything else raises the host's
// "TextExpected".

#include <string>

struct yxArray_tag;

namespace obel::factory {

std::u16string extractString(yxArray_tag const* array);

namespace detail {

// Makes the factory's text type ("ObelFactoryString scalar") known to the
// host, so that signatures and properties may name it; doing it again is harmless.
void initStringDataTypes();

} // namespace detail
} // namespace obel::factory
