// The three text formats of the package's enumerations, read from arbitrary
// UTF-16 text (unpaired surrogates included) and written back: a text that
// reads as a value writes as a text that reads as the same value again, and
// any value writes as a text that, when it reads at all, reads as a value
// that writes the same text. A text that denotes nothing is refused with
// boost::bad_lexical_cast; anything else escapes and is a finding.

#include "model/Enumerations.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "values/serializers/EnumPropertySerializers.hpp"

#include "qd/zero/meta/PropertySerializerRegistry.hpp"

#include <boost/lexical_cast.hpp>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace meta = qd::zero::meta;

struct Formats {
    meta::Type type;
    std::array<std::unique_ptr<meta::PropertySerializer>, 3> serializers;
    std::int32_t (*read)(qd::zero::Value const& value);
};

template <class E>
Formats formatsOf(meta::Enum const& enumeration)
{
    meta::Type const type = enumeration;
    return {type,
            {std::make_unique<meta::EnumPropertySerializerAsName<E>>(type),
             std::make_unique<meta::EnumPropertySerializerAsValue<E>>(type),
             std::make_unique<meta::EnumPropertySerializerAsPublicId<E>>(type)},
            [](qd::zero::Value const& value) { return static_cast<std::int32_t>(value.getValue<E>()); }};
}

std::vector<Formats> const& allFormats()
{
    static std::vector<Formats> const formats = [] {
        auto const& package = *MetaPackageKor_datamodel::getInstance();
        std::vector<Formats> made;
        made.push_back(formatsOf<vel::ActorGeneratorType>(package.m_ActorGeneratorTypeEnum));
        made.push_back(formatsOf<vel::BehaviorModelType>(package.m_BehaviorModelTypeEnum));
        made.push_back(formatsOf<vel::CoSimulationOption>(package.m_CoSimulationOptionEnum));
        made.push_back(formatsOf<vel::SimulationMode>(package.m_SimulationModeEnum));
        return made;
    }();
    return formats;
}

[[noreturn]] void finding(char const* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::optional<std::int32_t> tryRead(Formats const& formats, meta::PropertySerializer const& serializer,
                                    std::u16string const& text)
{
    try {
        return formats.read(serializer.parseValue(text, formats.type));
    } catch (boost::bad_lexical_cast const&) {
        return std::nullopt;
    }
}

std::u16string text(FuzzedDataProvider& input)
{
    std::size_t const length = input.ConsumeIntegralInRange<std::size_t>(0, 24);
    std::u16string made;
    for (std::size_t i = 0; i < length && input.remaining_bytes() > 0; ++i) {
        // Mostly ASCII, so that literal names and digits come up; sometimes any code unit.
        made.push_back(input.ConsumeBool() ? static_cast<char16_t>(input.ConsumeIntegralInRange<int>(0x20, 0x7e))
                                           : input.ConsumeIntegral<char16_t>());
    }
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<Formats> const& formats = allFormats();
    FuzzedDataProvider input(data, size);
    while (input.remaining_bytes() > 0) {
        Formats const& chosen = formats[input.ConsumeIntegralInRange<std::size_t>(0, formats.size() - 1)];
        meta::PropertySerializer const& serializer = *chosen.serializers[input.ConsumeIntegralInRange(0, 2)];
        if (input.ConsumeBool()) {
            std::u16string const read = text(input);
            if (std::optional<std::int32_t> const value = tryRead(chosen, serializer, read)) {
                std::u16string const written = serializer.serializeValue(serializer.parseValue(read, chosen.type));
                if (tryRead(chosen, serializer, written) != value) {
                    finding("a value read from text does not read back from the text it writes");
                }
            }
        } else {
            // Held as the framework holds an enumeration's value; it may name no literal.
            std::int32_t const any = input.ConsumeIntegral<std::int32_t>();
            qd::zero::Value const written(chosen.type, static_cast<unsigned long>(static_cast<std::int64_t>(any)),
                                          qd::zero::ValueFlags::Single);
            std::u16string const text = serializer.serializeValue(written);
            if (std::optional<std::int32_t> const back = tryRead(chosen, serializer, text)) {
                std::u16string const again = serializer.serializeValue(serializer.parseValue(text, chosen.type));
                if (again != text) {
                    finding("a written text reads as a value that writes another text");
                }
            }
        }
    }
    return 0;
}
