// The owner of a native handle releases each handle exactly once, and never the empty value.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/unique_handle.hpp"

namespace {

std::vector<int> released;

void release_handle(int handle) {
    released.push_back(handle);
}

// Descriptors are the case where the empty value is not the type's zero.
using Owner = platform::UniqueHandle<int, release_handle, -1>;

class UniqueHandle : public testing::Test {
  protected:
    void SetUp() override { released.clear(); }
};

TEST_F(UniqueHandle, ReleasesWhatItHoldsWhenItGoes) {
    {
        Owner zero(0);  // a valid descriptor, although it is the type's zero
        Owner seven(7);
        EXPECT_TRUE(zero);
        EXPECT_EQ(seven.get(), 7);
    }
    EXPECT_EQ(released, (std::vector<int>{7, 0}));
}

TEST_F(UniqueHandle, NeverReleasesTheEmptyValue) {
    {
        Owner none;
        Owner adopted_none(-1);
        EXPECT_FALSE(none);
        EXPECT_FALSE(adopted_none);
        EXPECT_EQ(none.get(), -1);
    }
    EXPECT_TRUE(released.empty());
}

TEST_F(UniqueHandle, AMoveHandsTheHandleOnWithoutReleasingIt) {
    Owner first(3);
    Owner second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), 3);
    EXPECT_TRUE(released.empty());

    Owner third(4);
    third = std::move(second);  // the handle held before goes at once
    EXPECT_EQ(released, (std::vector<int>{4}));
    EXPECT_EQ(third.get(), 3);

    Owner& same = third;
    third = std::move(same);
    EXPECT_EQ(third.get(), 3);
    EXPECT_EQ(released, (std::vector<int>{4}));
}

TEST_F(UniqueHandle, AReleasedHandleIsTheCallersAndAResetOneGoesAtOnce) {
    Owner owner(5);
    EXPECT_EQ(owner.release(), 5);
    EXPECT_FALSE(owner);
    owner.reset(6);
    owner.reset(8);
    EXPECT_EQ(released, (std::vector<int>{6}));
    owner.reset();
    EXPECT_EQ(released, (std::vector<int>{6, 8}));
    EXPECT_FALSE(owner);
}

// Windows answers "no handle" with null from some calls and with INVALID_HANDLE_VALUE from
// others; here -2 stands for the second value.
bool is_minus_two(int handle) {
    return handle == -2;
}

using TwoEmptiesOwner = platform::UniqueHandle<int, release_handle, -1, is_minus_two>;

TEST_F(UniqueHandle, ASecondEmptyValueIsTakenAsTheEmptyOne) {
    {
        TwoEmptiesOwner adopted_none(-2);
        EXPECT_FALSE(adopted_none);
        EXPECT_EQ(adopted_none.get(), -1);

        TwoEmptiesOwner owner(9);
        owner.reset(-2);
        EXPECT_FALSE(owner);
        EXPECT_EQ(owner.get(), -1);
    }
    EXPECT_EQ(released, (std::vector<int>{9}));
}

// A release that answers whether the system did it; `closable_fails` makes it fail.
bool closable_fails = false;

bool close_handle(int handle) {
    released.push_back(handle);
    return !closable_fails;
}

using ClosableOwner = platform::UniqueHandle<int, close_handle, -1>;

// A failed close is reported, and the handle is gone either way: the system does not take a
// second close of it.
TEST_F(UniqueHandle, ACheckedCloseSaysWhetherTheSystemClosedAndReleasesOnce) {
    struct Case {
        const char* name;
        int held;
        bool fails;
        bool closed;
        std::vector<int> releases;
    };
    const Case cases[] = {
        {"closes", 3, false, true, {3}},
        {"fails to close", 3, true, false, {3}},
        {"holds none", -1, true, true, {}},
    };
    for (const Case& c : cases) {
        released.clear();
        closable_fails = c.fails;
        {
            ClosableOwner owner(c.held);
            EXPECT_EQ(owner.close(), c.closed) << c.name;
            EXPECT_FALSE(owner) << c.name;
        }
        EXPECT_EQ(released, c.releases) << c.name;
    }
    closable_fails = false;
}

int deleted = 0;

void delete_number(int* number) {
    ++deleted;
    delete number;
}

// A pointer handle is empty when null, with no third argument.
TEST_F(UniqueHandle, PointersAreEmptyWhenNull) {
    using PointerOwner = platform::UniqueHandle<int*, delete_number>;
    deleted = 0;
    {
        PointerOwner none;
        PointerOwner owned(new int(1));
        EXPECT_FALSE(none);
        EXPECT_TRUE(owned);
    }
    EXPECT_EQ(deleted, 1);
}

}  // namespace
