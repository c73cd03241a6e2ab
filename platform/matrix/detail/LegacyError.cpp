#include "matrix/detail/LegacyError.hpp"

#include "foundation/core/except/IMsgIDException.hpp"
#include "matrix/HostError.hpp"
#include "matrix/testing/LegacyErrorHook.hpp"

namespace matrix {
namespace {

struct LegacyErrorState {
    bool returns = false;
    std::size_t calls = 0;
    std::u16string lastText;
};

LegacyErrorState& state()
{
    static LegacyErrorState instance;
    return instance;
}

// The host sits beside the foundation library and reads a message exception
// in the foundation's neutral terms; the description is protected for every
// other reader, so it is reached through a member pointer named in a derived
// class's scope.
struct MessageReader : foundation::core::except::IMsgIDException {
    static foundation::core::except::MessageDescription read(IMsgIDException const& error)
    {
        return (error.*(&MessageReader::describeMessage))();
    }
};

foundation::core::except::MessageDescription describe(foundation::core::except::IUserException const& error,
                                                      std::u16string const& text)
{
    if (auto const* message = dynamic_cast<foundation::core::except::IMsgIDException const*>(&error)) {
        return MessageReader::read(*message);
    }
    return {"", "", {text}};
}

} // namespace

void detail::do_legacy_yx_error(foundation::core::except::IUserException const& error)
{
    LegacyErrorState& current = state();
    current.lastText = error.ToUstringImpl();
    ++current.calls;
    if (!current.returns) {
        throw HostError(describe(error, current.lastText));
    }
}

void testing::setLegacyErrorReturns(bool returns)
{
    state().returns = returns;
}

std::size_t testing::legacyErrorCallCount()
{
    return state().calls;
}

std::u16string testing::lastLegacyErrorText()
{
    return state().lastText;
}

void testing::resetLegacyErrorHook()
{
    state() = LegacyErrorState{};
}

} // namespace matrix
