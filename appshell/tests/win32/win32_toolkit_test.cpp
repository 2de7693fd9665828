/*
 * Tests the small Win32 helpers: ComPtr's reference counting, UniqueHandle's closing, error texts
 * built from HRESULTs and Win32 codes, and the debug-output report of ignored failures. A
 * hand-made IUnknown exposes its count, so the effect of each ComPtr operation can be checked step
 * by step. Expected texts take the system's message from FormatMessageW through machine_message,
 * so the tests pin down the forms around the message, not its wording.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "appshell/win32/com_ptr.hpp"
#include "appshell/win32/error_text.hpp"
#include "appshell/win32/handles.hpp"
#include "appshell/win32/ignored_failure.hpp"
#include "appshell/win32/wide_text.hpp"
#include "support/debug_output.hpp"

namespace appshell::win32 {
namespace {

// Counts its references the way a COM object does, and answers only for IUnknown.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): COM objects end in their own Release.
class CountedObject final : public IUnknown {
 public:
  // Only IUnknown is answered; any other IID gets a null out-pointer and E_NOINTERFACE with the
  // count untouched, which is why a failed as<IClassFactory>() leaves the count at 1.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!IsEqualIID(iid, __uuidof(IUnknown))) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  // AddRef and Release only step the count and never delete, so the stack object outlives its
  // owners and the test can still read 0 after the last release.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }

  // Starts at 1 for the reference a creation call hands over, which ComPtr adopts without an
  // AddRef.
  ULONG references = 1;
};

TEST(ComPtr, HoldsExactlyOneReferenceEachOwner) {
  CountedObject object;
  {
    // Trace of the count: adopt 1, copy 2, move still 2, as<IUnknown>() through QueryInterface 3,
    // reassigning an owner of the same object still 3, put() 2, then the two owners left release
    // at scope end, giving 0.
    ComPtr<IUnknown> first(&object);  // adopts the creation's reference
    EXPECT_EQ(object.references, 1u);
    ComPtr<IUnknown> copy = first;
    EXPECT_EQ(object.references, 2u);
    ComPtr<IUnknown> moved = std::move(copy);
    EXPECT_EQ(object.references, 2u);
    EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): a moved-from pointer is empty by contract
    ComPtr<IUnknown> queried = moved.as<IUnknown>();
    EXPECT_EQ(object.references, 3u);
    // One AddRef and one Release cancel out, so the count stays at 3.
    moved = queried;  // another owner of the same object: one taken, one given back
    EXPECT_EQ(object.references, 3u);
    *queried.put() = nullptr;  // an out-parameter that writes nothing leaves it empty
    EXPECT_EQ(object.references, 2u);
    EXPECT_FALSE(queried);
  }
  EXPECT_EQ(object.references, 0u);
}

TEST(ComPtr, MissingInterfaceGivesAnEmptyPointer) {
  CountedObject object;
  ComPtr<IUnknown> owner(&object);
  EXPECT_FALSE(owner.as<IClassFactory>());
  EXPECT_EQ(object.references, 1u);
  // detach() hands the pointer and its reference to the caller without a Release, so the count
  // stays 1 while the owner becomes empty.
  IUnknown* raw = owner.detach();
  EXPECT_EQ(raw, &object);
  EXPECT_FALSE(owner);
  EXPECT_EQ(object.references, 1u);
}

TEST(UniqueHandle, FailedOpensOwnNothingAndOwnedHandlesAreClosed) {
  // Both null and INVALID_HANDLE_VALUE count as a failed open and give an empty handle.
  EXPECT_FALSE(own_handle(nullptr));
  EXPECT_FALSE(own_handle(INVALID_HANDLE_VALUE));

  HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    UniqueHandle event = own_handle(raw);
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(raw, &flags));
  }
  DWORD flags = 0;
  // GetHandleInformation failing on the same raw value shows that UniqueHandle's destructor closed
  // it.
  EXPECT_FALSE(GetHandleInformation(raw, &flags));
}

// This machine's message for a Win32 code, read here apart from the code under test: the
// texts differ between systems and languages, the forms around them do not.
std::string machine_message(DWORD code) {
  wchar_t buffer[512] = {};
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                                512, nullptr);
  // Trailing spaces, CR and LF are cut from the system text so that it can sit in the middle of
  // the expected strings, before " (HRESULT ...)".
  while (length > 0 && (buffer[length - 1] == L' ' || buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n')) {
    --length;
  }
  return from_wide(std::wstring_view(buffer, length));
}

TEST(ErrorText, HresultsCarryTheirMessageAndTheirHexadecimalForm) {
  ASSERT_FALSE(machine_message(ERROR_ACCESS_DENIED).empty());
  // E_ACCESSDENIED is HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), 0x80070005, so its message is that
  // of Win32 code 5.
  EXPECT_EQ(hresult_text(E_ACCESSDENIED), machine_message(ERROR_ACCESS_DENIED) + " (HRESULT 0x80070005)");
  EXPECT_EQ(hresult_text(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)),
            machine_message(ERROR_FILE_NOT_FOUND) + " (HRESULT 0x80070002)");
  // With a call name the form turns into "<call> failed (HRESULT ...): <message>".
  EXPECT_EQ(hresult_text("CreateThing", E_ACCESSDENIED),
            "CreateThing failed (HRESULT 0x80070005): " + machine_message(ERROR_ACCESS_DENIED));
  // A code no message table knows.
  EXPECT_EQ(hresult_text(static_cast<HRESULT>(0xA0FE1234)), "HRESULT 0xA0FE1234");
  // When no message table knows the code, the ": <message>" part is dropped.
  EXPECT_EQ(hresult_text("CreateThing", static_cast<HRESULT>(0xA0FE1234)), "CreateThing failed (HRESULT 0xA0FE1234)");
}

TEST(ErrorText, LastErrorNamesTheCallAndIsOfKindSystem) {
  SetLastError(ERROR_ACCESS_DENIED);
  const Error error = last_error("OpenThing");
  EXPECT_EQ(error.kind, ErrorKind::System);
  EXPECT_EQ(error.description, "OpenThing failed (error 5): " + machine_message(ERROR_ACCESS_DENIED));
}

// Code that tells failures apart reads the code and where it comes from, never the text.
TEST(ErrorText, SystemErrorsKeepTheCodeAndWhereItComesFrom) {
  struct Case {
    const char* what;
    Error error;
    SystemCodeKind code_kind;
    std::uint32_t code;
    std::string description;
  };
  // The last error is set right before last_error reads it, so nothing in between can overwrite
  // it.
  const auto last = [](DWORD code) {
    SetLastError(code);
    return last_error("OpenThing");
  };
  const Case cases[] = {
      {"a Win32 code", system_error("OpenThing", DWORD{ERROR_ACCESS_DENIED}), SystemCodeKind::Win32, 5,
       "OpenThing failed (error 5): " + machine_message(ERROR_ACCESS_DENIED)},
      {"the thread's last error", last(ERROR_FILE_NOT_FOUND), SystemCodeKind::Win32, 2,
       "OpenThing failed (error 2): " + machine_message(ERROR_FILE_NOT_FOUND)},
      {"an HRESULT", system_error("CreateThing", E_ACCESSDENIED), SystemCodeKind::Hresult, 0x80070005,
       "CreateThing failed (HRESULT 0x80070005): " + machine_message(ERROR_ACCESS_DENIED)},
      {"an HRESULT without a text", system_error("CreateThing", static_cast<HRESULT>(0xA0FE1234)),
       SystemCodeKind::Hresult, 0xA0FE1234, "CreateThing failed (HRESULT 0xA0FE1234)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.error.kind, ErrorKind::System);
    EXPECT_EQ(c.error.code.kind, c.code_kind);
    EXPECT_EQ(c.error.code.value, c.code);
    EXPECT_EQ(c.error.description, c.description);
  }
}

TEST(IgnoredFailure, ReachesTheDebugOutputWithItsCodeAndSuccessSaysNothing) {
  quenloft::testing::DebugOutputListener listener;
  // Successes, with or without a value, write nothing: the listener expects three lines for the
  // five calls.
  report_ignored(Status(), "a call that worked");
  report_ignored(Result<int>(7), "a value that came");
  report_ignored(system_error("PostMessageW", DWORD{ERROR_INVALID_WINDOW_HANDLE}), "closing a window");
  // Without a context the line has no "<context>: " part after "ignored failure: ".
  report_ignored(system_error("DwmExtendFrameIntoClientArea", E_ACCESSDENIED));
  report_ignored(Result<int>(make_error("window is gone: overlay")), "showing the overlay");
  EXPECT_EQ(listener.lines(), (std::vector<std::string>{
                                  "ignored failure: closing a window: PostMessageW failed (error 1400): " +
                                      machine_message(ERROR_INVALID_WINDOW_HANDLE) + "\n",
                                  "ignored failure: DwmExtendFrameIntoClientArea failed (HRESULT 0x80070005): " +
                                      machine_message(ERROR_ACCESS_DENIED) + "\n",
                                  "ignored failure: showing the overlay: window is gone: overlay\n",
                              }));
}

}  // namespace
}  // namespace appshell::win32
