// The test environment itself: DirectSound must open under Wine without a
// sound card, so that the click sounds are tested for real.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// The first three slots of every COM interface.
struct ComObject;
struct ComVtable {
    HRESULT(__stdcall* query_interface)(ComObject*, const void*, void**);
    ULONG(__stdcall* add_ref)(ComObject*);
    ULONG(__stdcall* release)(ComObject*);
};
struct ComObject {
    const ComVtable* vtable;
};

using DirectSoundCreateRoutine = HRESULT(__stdcall*)(const void* device, ComObject** sound, void* outer);

}  // namespace

TEST(SoundEnvironment, DirectSoundOpensTheDefaultDevice)
{
    HMODULE library = LoadLibraryA("dsound.dll");
    ASSERT_NE(library, nullptr);
    auto create = reinterpret_cast<DirectSoundCreateRoutine>(
        reinterpret_cast<void*>(GetProcAddress(library, "DirectSoundCreate")));
    ASSERT_NE(create, nullptr);
    ComObject* sound = nullptr;
    const HRESULT result = create(nullptr, &sound, nullptr);
    EXPECT_EQ(result, S_OK) << std::hex << result;
    ASSERT_NE(sound, nullptr);
    sound->vtable->release(sound);
    FreeLibrary(library);
}
