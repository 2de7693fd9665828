// An allocation failure anywhere in the process ends it at once, through the system's
// fail-fast mechanism: nothing unwinds, no handler runs, no exit code of the program's own.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace quenloft {

[[noreturn]] void allocation_failed(std::size_t size) noexcept {
  std::fprintf(stderr, "memory allocation of %llu bytes failed\n", static_cast<unsigned long long>(size));
  std::fflush(stderr);
  RaiseFailFastException(nullptr, nullptr, 0);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_STACK_BUFFER_OVERRUN));
  std::abort();  // not reached
}

namespace {

void* allocate(std::size_t size) noexcept {
  // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): the replaced operator new has only malloc below it.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  allocation_failed(size);
}

}  // namespace
}  // namespace quenloft

void* operator new(std::size_t size) { return quenloft::allocate(size); }
void* operator new[](std::size_t size) { return quenloft::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return quenloft::allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return quenloft::allocate(size); }
// NOLINTBEGIN(cppcoreguidelines-no-malloc): what the replaced operator new took from malloc
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// NOLINTEND(cppcoreguidelines-no-malloc)
