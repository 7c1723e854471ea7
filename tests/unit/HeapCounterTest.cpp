// The test heap counter's failure on request: which allocation fails, how it
// fails, and that the simulated PC's own allocations do not count.
#include "HeapCounter.h"

#include "SimTest.h"

#include "platform.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

class HeapCounterTest : public SimTest {
protected:
    ~HeapCounterTest() override { heap::stopFailing(); }
};

struct alignas(64) Aligned {
    char bytes[64];
};

// Where allocations go so that the compiler cannot leave them out.
void* volatile kept = nullptr;

template <typename T>
std::unique_ptr<T> keep(std::unique_ptr<T> owner)
{
    kept = owner.get();
    return owner;
}

struct ThrowingForm {
    const char* name;
    void (*allocate)();
};

const ThrowingForm ThrowingForms[] = {
    {"new", [] { keep(std::make_unique<int>(1)); }},
    {"new[]", [] { kept = std::vector<int>(100).data(); }},
    {"aligned new", [] { keep(std::make_unique<Aligned>()); }},
    // Allocated inside the C++ library, for the program.
    {"std::string", [] { kept = std::string(100, 'x').data(); }},
};

TEST_F(HeapCounterTest, ThrowingFormsThrow)
{
    for (const ThrowingForm& form : ThrowingForms) {
        heap::failAllocation(1);
        EXPECT_THROW(form.allocate(), std::bad_alloc) << form.name;
        EXPECT_TRUE(heap::stopFailing()) << form.name;
    }
}

TEST_F(HeapCounterTest, NothrowFormsAnswerNull)
{
    heap::failAllocation(1);
    int* const single = new (std::nothrow) int(1);
    kept = single;
    EXPECT_EQ(single, nullptr);
    heap::failAllocation(1);
    Aligned* const aligned = new (std::nothrow) Aligned[2];
    kept = aligned;
    EXPECT_EQ(aligned, nullptr);
    EXPECT_TRUE(heap::stopFailing());
    delete single;
    delete[] aligned;
}

TEST_F(HeapCounterTest, OnlyTheProgramsOwnAllocationsCountTowardsTheFailure)
{
    heap::failAllocation(2);
    const auto first = keep(std::make_unique<int>(1));
    // The simulated registry allocates for the key and the value.
    const size_t before = heap::allocations();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\A key name longer than any short string", 0, nullptr,
                              0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD value = 1;
    EXPECT_EQ(RegSetValueExA(key, "A value name longer than any short string", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_GT(heap::allocations(), before + 1);
    EXPECT_FALSE(heap::stopFailing());

    heap::failAllocation(2);
    const auto second = keep(std::make_unique<int>(2));
    EXPECT_THROW(keep(std::make_unique<int>(3)), std::bad_alloc);
    EXPECT_TRUE(heap::stopFailing());
}

}  // namespace
