#pragma once
// The flag word of a factory method description, kept by value in the
// method. Shared by the host's factory layer and the library that describes
// its methods: defined wholly in this header, so neither links against the
// other (the same arrangement as obel/factory/ObelMethod.hpp).

#include <cstdint>

namespace obel::factory {

class MethodAttributes {
public:
    explicit MethodAttributes(std::uint32_t flags = 0) noexcept : flags(flags) {}
    MethodAttributes(MethodAttributes const&) = default;
    MethodAttributes& operator=(MethodAttributes const&) = default;
    virtual ~MethodAttributes() = default;

    virtual bool isLocked() const { return (flags & 0x1u) == 0; }
    virtual bool doesMethodOverrideAllSignatures() const { return (flags & 0x200u) != 0; }

    std::uint32_t flags;
};

} // namespace obel::factory
