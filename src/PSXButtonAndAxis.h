// The per-device binding table, and the names under which buttons, axes and
// controller kinds are shown.
#pragma once

#include "PSXTypes.h"

#include <array>
#include <vector>

// For each button and axis identifier, the device objects bound to it in
// the order they were bound; no binding twice.
class PSXButtonAndAxis {
public:
    unsigned ButtonAndAxisSize(unsigned id) const;
    DWORD getButtonAndAxisOffset(unsigned id, unsigned n) const;
    LONG getButtonAndAxisInfo(unsigned id, unsigned n) const;
    const PSX::KeyData* getButtonAndAxisKeyData(unsigned id, unsigned n) const;
    void addButtonAndAxisKeyData(unsigned id, DWORD dwOfs, LONG dwInfo);
    void addButtonAndAxisKeyData(unsigned id, const PSX::KeyData& keyData);
    bool hasButtonAndAxisKeyData() const;
    // The bindings of `id` in the order they were bound; none for an
    // identifier above 20.
    const std::vector<PSX::KeyData>& bindings(unsigned id) const;

private:
    std::array<std::vector<PSX::KeyData>, BindingIdCount> keyData;
};

namespace PSX {

// The dialog's texts for the identifiers, in display order: the 29 texts of
// the Normal list, then the 4 of the Mouse list.
constexpr int NormalListSize = BindingIdCount;
constexpr int MouseListSize = 4;
constexpr int MouseListStart = NormalListSize;
constexpr int ButtonAndAxisTextCount = NormalListSize + MouseListSize;
extern const char* const ButtonAndAxisText[ButtonAndAxisTextCount];

// The display texts of one list and their number.
const char* const* buttonAndAxisList(PadConfigType type, int& count);

// The identifier shown at a position of the list of `type`; -1 outside it.
int buttonAndAxisId(PadConfigType type, int position);

// The name of each identifier, indexed by identifier.
extern const char* const ButtonAndAxisName[BindingIdCount];

// The display names of the controller kinds, indexed by PSX::PadType.
constexpr int PadTypeCount = 7;
extern const char* const PadTypeName[PadTypeCount];

}  // namespace PSX
