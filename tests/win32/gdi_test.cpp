// The owners of GDI handles: each handle given back once, when its last
// owner ends (moves hand it on), and a selection puts back what it replaced,
// so a DC and the objects it held can be deleted.
#include "win32/gdi.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Whether the handle still names a GDI object.
bool alive(HGDIOBJ handle) { return ::GetObjectType(handle) != 0; }

TEST(Gdi, AHandleIsDeletedOnceByItsLastOwner)
{
    HBRUSH handle = nullptr;
    {
        Brush first(::CreateSolidBrush(RGB(1, 2, 3)));
        handle = first.get();
        ASSERT_TRUE(alive(handle));
        Brush second = std::move(first);
        EXPECT_EQ(first.get(), nullptr);
        Brush third;
        third = std::move(second);
        EXPECT_EQ(third.get(), handle);
        EXPECT_TRUE(alive(handle));
    }
    EXPECT_FALSE(alive(handle));
}

TEST(Gdi, ResetDeletesTheHandleHeld)
{
    Brush owner(::CreateSolidBrush(RGB(1, 2, 3)));
    const HBRUSH old = owner.get();
    owner.reset(::CreateSolidBrush(RGB(4, 5, 6)));
    EXPECT_FALSE(alive(old));
    EXPECT_TRUE(alive(owner.get()));
    Brush other(::CreateSolidBrush(RGB(7, 8, 9)));
    const HBRUSH replaced = owner.get();
    owner = std::move(other);
    EXPECT_FALSE(alive(replaced));
}

TEST(Gdi, SelectionsPutBackWhatTheyReplaced)
{
    const MemoryDc dc;
    ASSERT_NE(dc.get(), nullptr);
    const HGDIOBJ original = ::GetCurrentObject(dc.get(), OBJ_BITMAP);
    Bitmap first(::CreateCompatibleBitmap(dc.get(), 4, 4));
    Bitmap second(::CreateCompatibleBitmap(dc.get(), 4, 4));
    {
        const Selection outer(dc.get(), first.get());
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), first.get());
        {
            const Selection inner(dc.get(), second.get());
            EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), second.get());
        }
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), first.get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BITMAP), original);
    // Selected nowhere any more: deleted for good.
    const HBITMAP handle = first.get();
    first.reset();
    EXPECT_FALSE(alive(handle));
}

}  // namespace
