#pragma once
// A method's signature as the host keeps it: input names, input types, output
// types and how many trailing inputs may be left out.

#include "obel/InternedName.hpp"

#include <string>
#include <vector>

namespace obel {

class OBXMethodSignature {
public:
    // A new, empty signature owned by the caller.
    static OBXMethodSignature* createMethodSignature();

    void addInputName(std::string name) { m_inputNames.push_back(std::move(name)); }
    void addInputType(InternedName type) { m_inputTypes.push_back(type); }
    void addOutputType(InternedName type) { m_outputTypes.push_back(type); }
    void setNumOptionalInputs(int count) { m_numOptionalInputs = count; }

    std::vector<std::string> const& inputNames() const noexcept { return m_inputNames; }
    std::vector<InternedName> const& inputTypes() const noexcept { return m_inputTypes; }
    std::vector<InternedName> const& outputTypes() const noexcept { return m_outputTypes; }
    int numOptionalInputs() const noexcept { return m_numOptionalInputs; }

private:
    std::vector<std::string> m_inputNames;
    std::vector<InternedName> m_inputTypes;
    std::vector<InternedName> m_outputTypes;
    int m_numOptionalInputs = 0;
};

} // namespace obel
