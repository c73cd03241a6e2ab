#include "matrix/detail/LegacyError.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "matrix/testing/LegacyErrorHook.hpp"

namespace matrix {
namespace {

struct LegacyErrorState {
    bool throws = false;
    std::size_t calls = 0;
    std::u16string lastText;
};

LegacyErrorState& state()
{
    static LegacyErrorState instance;
    return instance;
}

} // namespace

void detail::do_legacy_yx_error(foundation::core::except::IUserException const& error)
{
    LegacyErrorState& current = state();
    current.lastText = error.ToUstringImpl();
    ++current.calls;
    if (current.throws) {
        throw testing::LegacyErrorRaised(kq::i18n::ustring_to_utf8(current.lastText));
    }
}

testing::LegacyErrorRaised::LegacyErrorRaised(std::string const& reportedText)
    : std::runtime_error(reportedText)
{
}

void testing::setLegacyErrorThrows(bool throws)
{
    state().throws = throws;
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
