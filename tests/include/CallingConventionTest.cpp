// The exports as a Windows host finds them: by their undecorated names in the
// loaded DLLs, called through pointers of the types the headers declare. On
// 32-bit x86 they must leave their arguments on the stack for the caller to
// remove (the C convention); a callee that removed them itself (stdcall)
// would leave the caller's stack pointer moved by their size.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include <inkplate.h>
#include <reelwright.h>
#include "tests/TestUtil.h"

using testutil::TempDir;
using testutil::Wide;

namespace {

// The types a host declares from the headers.
using JPEGtoSWFFn = int(REELWRIGHT_CALL*)(const ReelwrightPathChar*, const ReelwrightPathChar*,
                                          const ReelwrightPathChar*, int, int, int, int);
using Text2BMPFn = int(INKPLATE_CALL*)(const InkplatePathChar*, const InkplatePathChar*, int, int, int);

// The export named name of the loaded module dll, as GetProcAddress finds it.
template <typename Fn>
Fn Export(const wchar_t* dll, const char* name) {
  const HMODULE module = GetModuleHandleW(dll);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const std::filesystem::path kFixtures = TEST_FIXTURES_DIR;

#if defined(__i386__)
// Pushes count 32-bit arguments (args[0] last, so first on the stack), calls
// fn, and stores in *left how many bytes of them the stack still held when fn
// returned: all of them after a cdecl callee, none after a stdcall one. Puts
// the stack pointer back either way and returns fn's result.
extern "C" __attribute__((naked)) int ProbeCall(const void* /*fn*/, const std::uint32_t* /*args*/, int /*count*/,
                                                int* /*left*/) {
  asm(R"(
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 16(%ebp), %ecx
    movl 12(%ebp), %esi
    movl %esp, %edi
  1:
    testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
  2:
    call *8(%ebp)
    movl %edi, %ecx
    subl %esp, %ecx
    movl 20(%ebp), %edx
    movl %ecx, (%edx)
    movl %edi, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
  )");
}

template <typename... Args>
int Probe(const void* fn, int* left, Args... args) {
  const std::uint32_t values[] = {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(args))...};
  return ProbeCall(fn, values, static_cast<int>(sizeof...(Args)), left);
}
std::uintptr_t Int(int value) { return static_cast<std::uintptr_t>(static_cast<std::uint32_t>(value)); }
const void* Fn(auto* fn) { return reinterpret_cast<const void*>(fn); }

int __cdecl CdeclSum(int a, int b, int c) { return a + 2 * b + 3 * c; }
int __stdcall StdcallSum(int a, int b, int c) { return a + 2 * b + 3 * c; }

TEST(CallingConvention, TheProbeTellsCdeclFromStdcall) {
  int left = -1;
  EXPECT_EQ(Probe(Fn(&CdeclSum), &left, Int(1), Int(10), Int(100)), 321);
  EXPECT_EQ(left, 12);
  left = -1;
  EXPECT_EQ(Probe(Fn(&StdcallSum), &left, Int(1), Int(10), Int(100)), 321);
  EXPECT_EQ(left, 0);
}
#endif

TEST(CallingConvention, ExportsByUndecoratedNameLeaveTheStackToTheCaller) {
  TempDir dir;
  testutil::WriteFile(dir / "list.txt", (kFixtures / "red.jpg").string() + "\n");
  testutil::WriteFile(dir / "text.txt", "text\n");
  const std::wstring swf = Wide(dir / "out.swf"), list = Wide(dir / "list.txt");
  const std::wstring bmp = Wide(dir / "out.bmp"), text = Wide(dir / "text.txt");

  // Both DLLs are loaded (this program imports them); their exports answer
  // to the names the headers give, with nothing added.
  const JPEGtoSWFFn jpegToSwf = Export<JPEGtoSWFFn>(L"Reelwright.dll", "JPEGtoSWF");
  const Text2BMPFn text2Bmp = Export<Text2BMPFn>(L"Inkplate.dll", "Text2BMP");
  ASSERT_NE(jpegToSwf, nullptr);
  ASSERT_NE(text2Bmp, nullptr);
  EXPECT_EQ(jpegToSwf, &JPEGtoSWF);
  EXPECT_EQ(text2Bmp, &Text2BMP);
  EXPECT_EQ(Export<JPEGtoSWFFn>(L"Reelwright.dll", "_JPEGtoSWF"), nullptr);
  EXPECT_EQ(Export<JPEGtoSWFFn>(L"Reelwright.dll", "JPEGtoSWF@28"), nullptr);
  EXPECT_EQ(Export<Text2BMPFn>(L"Inkplate.dll", "Text2BMP@20"), nullptr);

#if defined(__i386__)
  int left = -1;
  EXPECT_EQ(Probe(Fn(jpegToSwf), &left, swf.c_str(), list.c_str(), L"", Int(16), Int(12), Int(12), Int(1)), 999);
  EXPECT_EQ(left, 7 * 4) << "JPEGtoSWF removed its arguments from the stack";
  left = -1;
  EXPECT_EQ(Probe(Fn(text2Bmp), &left, bmp.c_str(), text.c_str(), Int(10), Int(10), Int(12)), 999);
  EXPECT_EQ(left, 5 * 4) << "Text2BMP removed its arguments from the stack";
#else
  EXPECT_EQ(jpegToSwf(swf.c_str(), list.c_str(), L"", 16, 12, 12, 1), 999);
  EXPECT_EQ(text2Bmp(bmp.c_str(), text.c_str(), 10, 10, 12), 999);
#endif
  // The calls did their work.
  EXPECT_GT(std::filesystem::file_size(dir / "out.swf"), 0u);
  EXPECT_EQ(std::filesystem::file_size(dir / "out.bmp"), 54u + 32u * 10u);
}

}  // namespace
