// Fixture for the emulated controllers: one controller of kind Pad reading a
// scripted input source on a freshly booted simulated PC.
#pragma once

#include "PadExchange.h"
#include "ScriptedInputSource.h"
#include "SimTest.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

template <class Pad>
class PadTest : public SimTest {
protected:
    PadTest() { pad.setDevice(&source); }

    std::string run(const std::string& sent) { return runExchange(pad, sent); }

    void runAll(const std::vector<std::string>& exchanges)
    {
        for (const std::string& sent : exchanges)
            run(sent);
    }

    ScriptedInputSource source;
    Pad pad;
};

// A controller kind for tables that cover several kinds.
struct PadKind {
    const char* name;
    std::function<PSXPad*()> create;
};

// Fixture for a table row naming its controller kind in a `kind` field: a
// fresh controller of that kind on a scripted input source.
template <class Row>
class PadKindTest : public SimTest, public ::testing::WithParamInterface<Row> {
protected:
    PadKindTest() : pad(this->GetParam().kind.create()) { pad->setDevice(&source); }

    std::string run(const std::string& sent) { return runExchange(*pad, sent); }

    ScriptedInputSource source;
    std::unique_ptr<PSXPad> pad;
};

// One read per character of `held` ('1': mode-change button held), and
// the identification byte answered in each, e.g. "73 53 53 41".
inline std::string identificationsOver(PSXPad& pad, ScriptedInputSource& source, const std::string& held)
{
    Bytes ids;
    for (char c : held) {
        source.modeChange = c == '1';
        ids.push_back(runExchange(pad, bytes(ReadExchange))[1]);
    }
    return hex(ids);
}

// Presses and releases the mode-change button `count` times, one read each.
inline void pressModeChange(PSXPad& pad, ScriptedInputSource& source, int count)
{
    for (int i = 0; i < count; ++i)
        identificationsOver(pad, source, "10");
}

// Names a parameterised case after the `name` field of its table row.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return info.param.name;
    }
};

// Prints a table row as its name in failure messages; a test file's
// anonymous namespace brings it in with `using ::operator<<;`.
template <class Case>
auto operator<<(std::ostream& os, const Case& row) -> decltype(row.name, os)
{
    return os << row.name;
}
